// SPDX-License-Identifier: MIT
// One statement converted inside the process, as a process with no
// arguments converts it whose settings file names it and its report: the
// run starts from a fresh process's state, its names are those of such a
// settings file ("statement.htm", "report.txt"), which lead to the real
// statement and report as spelled (system/file_alias.h), and its end comes
// back here. Its console is detached: what it would show is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvek {

struct StatementRun {
  int exitStatus = 0;
  // The start-up refusal, when the system cannot run the converter (the
  // run's status is then 1, and nothing was opened).
  std::string refusal;
  // The location number of the failure report, when the run ended by one
  // (its code is the exit status); -1 otherwise.
  int failureLocation = -1;
  // What the console showed, as its rows reach standard error without a
  // display: the console's own bytes, each row ended by '\n'.
  std::vector<std::uint8_t> consoleText;
  // Refused for a telephone mismatch: the head's label and the call
  // sheet's, Windows-1251 bytes as the statement holds them.
  bool mismatched = false;
  std::string headLabel;
  std::string sheetLabel;
};

// `statementPath` and `reportPath` are host paths (bytes on POSIX, UTF-8 on
// Windows). No settings file is read.
StatementRun runStatement(const std::string& statementPath, const std::string& reportPath);

}  // namespace tolvek
