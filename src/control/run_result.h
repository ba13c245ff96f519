// SPDX-License-Identifier: MIT
// What one run inside the process did, as data, in one record: the run
// control layer fills it as the run ends (control/run_frame.h), the
// statement's run adds what happened around it (run/statement_run.h), and
// the statement mode judges it and words its outcome line. Nothing in it
// says how the statement mode judges the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvek {

// The longest telephone label a mismatch keeps, in bytes.
inline constexpr int maxKeptLabelLength = 32;

struct RunResult {
  // 0 after a normal end, 1 after a refusal, the failure code after a
  // failure report (control/ending.h).
  int exitStatus = 0;
  // The start-up refusal, when the system cannot run the converter (the
  // status is then 1, and nothing was opened); empty when the run started.
  std::string refusal;
  // The location number of the failure report, when the run ended by one
  // (its code is the exit status); -1 otherwise.
  int failureLocation = -1;
  // What the console showed, as its rows reach standard error without a
  // display: the console's own bytes, each row ended by '\n'.
  std::vector<std::uint8_t> consoleText;
  // Refused for a telephone mismatch: the head's label and the call
  // sheet's, Windows-1251 bytes as the statement holds them, each cut to
  // maxKeptLabelLength.
  bool mismatched = false;
  std::string headLabel;
  std::string sheetLabel;
};

}  // namespace tolvek
