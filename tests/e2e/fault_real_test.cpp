// SPDX-License-Identifier: MIT
// Real faults on the real binary: a disk that fills up (a file size limit in
// the child), a read-only report, folders where files should be, a report in
// a missing folder. Each run must end with its code at its call site, exit
// with that code, and change no file but the report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"
#include "failure/locations.h"

namespace {

using e2e::example;

using e2e::expectOnlyReportChanged;
using e2e::Location;
using e2e::RunResult;
using e2e::ScratchFolder;
using e2e::Snapshot;
using e2e::snapshotOf;

using e2e::failureRows;

// The example's report: which call site writes each of its 71 lines.
Location exampleLineSite(std::size_t line) {
  if (line < 5) {
    return Location::phoneBlockWrite;
  }
  if (line == 5) {
    return Location::infoLineWrite;
  }
  if (line < 27) {
    return Location::copiedLineWrite;
  }
  const Location header[] = {Location::balanceLineWrite, Location::pageLineWrite,
                             Location::appendixLineWrite, Location::titleLineWrite,
                             Location::columnHeaderWrite};
  return line < 32 ? header[line - 27] : Location::callRecordWrite;
}

// Offsets at which each report line starts, and the total as the last one.
std::vector<std::size_t> lineStarts(const std::string& report) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = report.find("\r\n"); at != std::string::npos;
       at = report.find("\r\n", at + 2)) {
    starts.push_back(at + 2);
  }
  return starts;
}

TEST(RealFault, fullDiskIs61AndTheReportIsCutWhereTheLimitFell) {
  const std::string full = example("expected.txt");
  const std::vector<std::size_t> starts = lineStarts(full);
  ASSERT_EQ(starts.size(), 72u) << "the example report has changed; update exampleLineSite";
  ASSERT_EQ(starts.back(), full.size());
  const std::size_t firstLine = starts[1] - 2;
  const std::size_t headerStart = starts[31];
  const std::size_t limits[] = {
      0,                 // not even the first byte
      10,                // inside the first line
      firstLine,         // the line's bytes fitted, its CR LF not at all
      firstLine + 1,     // a line cut between CR and LF
      starts[1],         // the next line's first write gets nothing
      starts[28] + 50,   // inside the page line
      headerStart + 95,  // after the column header's 95 bytes
      full.size() - 1,   // the last LF is what did not fit
      full.size(),       // everything fits: a normal end
  };
  for (const std::size_t limit : limits) {
    ScratchFolder folder;
    e2e::writeExampleRun(folder);
    const Snapshot before = snapshotOf(folder);
    e2e::RunOptions options;
    options.fileSizeLimit = static_cast<long>(limit);
    const RunResult result = e2e::runConverter(folder.path(), options);
    EXPECT_EQ(folder.read("REPORT.TXT"), full.substr(0, limit)) << "limit " << limit;
    EXPECT_EQ(result.standardOutput, "");
    expectOnlyReportChanged(before, snapshotOf(folder), "REPORT.TXT");
    if (limit == full.size()) {
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.standardError, "");
      continue;
    }
    std::size_t line = 0;
    while (starts[line + 1] <= limit) {
      ++line;
    }
    EXPECT_EQ(result.exitStatus, 61) << "limit " << limit;
    // Standard error is a file in the child too, so the limit cuts it alike.
    EXPECT_EQ(result.standardError, failureRows(61, exampleLineSite(line)).substr(0, limit))
        << "limit " << limit;
  }
}

struct RefusalCase {
  const char* what;
  const char* settings;        // empty: tolvek_m.ini is made a folder
  const char* folderName;      // made a folder before the run, when not empty
  const char* readOnlyReport;  // an existing read-only report, when not empty
  int code;
  Location where;
};

TEST(RealFault, refusalsEndAtTheirCallSiteAndChangeNoFile) {
  const RefusalCase cases[] = {
      {"read-only report", "statement.htm\r\nreport.txt\r\n", "", "REPORT.TXT", 75,
       Location::reportOpen},
      {"folder as report", "statement.htm\r\nreport.txt\r\n", "REPORT.TXT", "", 75,
       Location::reportOpen},
      {"report in a missing folder", "statement.htm\r\nnowhere/report.txt\r\n", "", "", 76,
       Location::reportOpen},
      {"folder as statement", "folder.htm\r\nreport.txt\r\n", "FOLDER.HTM", "", 75,
       Location::statementOpen},
      {"folder as settings file", "", "tolvek_m.ini", "", 75, Location::settingsOpen},
  };
  for (const RefusalCase& c : cases) {
    ScratchFolder folder;
    if (*c.settings != '\0') {
      folder.write("tolvek_m.ini", c.settings);
    }
    folder.write("statement.htm", example("statement.htm"));
    if (*c.folderName != '\0') {
      std::filesystem::create_directory(folder.file(c.folderName));
      folder.write(std::string(c.folderName) + "/inside.txt", "kept\r\n");
    }
    if (*c.readOnlyReport != '\0') {
      folder.write(c.readOnlyReport, "an older report\r\n");
      ::chmod(folder.file(c.readOnlyReport).c_str(), 0444);
    }
    const Snapshot before = snapshotOf(folder);
    const RunResult result = e2e::runConverter(folder.path());
    EXPECT_EQ(result.exitStatus, c.code) << c.what;
    EXPECT_EQ(result.standardError, failureRows(c.code, c.where)) << c.what;
    EXPECT_EQ(result.standardOutput, "") << c.what;
    // Not even the report: each of these fails before it is created or emptied.
    expectOnlyReportChanged(before, snapshotOf(folder), "");
  }
}

}  // namespace
