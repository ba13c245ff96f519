// SPDX-License-Identifier: MIT
// A model of the file service calls a clean run makes, built from the input
// files alone: which lines the reader delivers, which operation loads each
// 128-byte block, and which rule writes each report line. The fault sweep
// uses it to know the call site behind every call of the clean run's log,
// so that a fault injected there can be checked against the location number
// the failure report must name.
#pragma once

#include <string>
#include <vector>

#include "failure/locations.h"
#include "support/failure_testing.h"

namespace tolvek::fake {

// The reader's view of one file: the lines it delivers and, in call order,
// the site of each block read (the open's read first).
struct ReadModel {
  std::vector<std::string> lines;
  std::vector<Location> reads;
};

// Scans `file` the way the run does (open, then atEnd before every readLine)
// and names each block read after the operation that needs its first byte.
ReadModel modelReads(const std::string& file, Location openSite, Location atEndSite,
                     Location readSite);

// What the statement line filter makes of the statement lines: the write
// site of each report line, in order, and whether the run stops at a
// telephone mismatch (after the listed report lines).
struct FilterModel {
  std::vector<Location> reportLines;
  bool mismatch = false;
  int linesRead = 0;  // statement lines read before the run stops
};

FilterModel modelFilter(const std::vector<std::string>& lines);

// The line of `settings` that names the statement: of the lines the reader
// delivers, the last one that contains ".htm"; empty when none does. The
// name it gives the system is the file-name rule's business.
std::string modelStatementLine(const std::string& settings);

// The line of `settings` that names the report: the last one that contains
// ".txt" and not ".htm"; empty when none does.
std::string modelReportLine(const std::string& settings);

// Where a call of the log came from. A call made by normalEnd while it closes
// the slots left open has no site: its failure is ignored.
struct CallSite {
  bool ignored = false;
  Location where = testSite;
};

// Names the site of every entry of a clean run's file call log. The report
// bytes split the writes into report lines (an optional write of the line's
// bytes, then one of CR LF). Gives an empty vector and a reason in `problem`
// when the log does not follow the model.
std::vector<CallSite> attributeCalls(const std::vector<std::string>& log,
                                     const std::string& settings, const std::string& statement,
                                     const std::string& cleanReport, std::string* problem);

}  // namespace tolvek::fake
