// SPDX-License-Identifier: MIT
// A run inside the process: one whole conversion that starts from the state
// a fresh process has and, where it would end the process, comes back to
// the caller with its exit status instead. The ways in that convert several
// statements in one process (the statement arguments, a folder, the browser
// page) run each through it; the run itself is the one a lone process makes.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvek {

// Every piece of the core's process state as a fresh process has it: the
// file table, the store and the bytes of texts, the console (left detached:
// its rows are appended to `consoleText`, never shown; attached again when
// it is nullptr), the device-failure mark, and the inputs the backend's
// guard knows of earlier runs. Texts of an earlier run are forgotten with
// their room, so none may be alive in the caller.
void startFreshRun(std::vector<std::uint8_t>* consoleText);

// How a run inside the process ended: its exit status and, when it ended
// through failRun, the failure's code and location number, as data (the
// console shows the same as the failure report).
struct RunEnd {
  int exitStatus = 0;
  bool failed = false;
  int failureCode = 0;
  int failureLocation = -1;
  // A statement refused for its telephone labels: the head's and the call
  // sheet's, as their bytes stand in the statement.
  bool mismatched = false;
  std::uint8_t headLabel[32] = {};
  int headLength = 0;
  std::uint8_t sheetLabel[32] = {};
  int sheetLength = 0;
};

// Calls `body`, a whole run that ends through normalEnd (or failRun), and
// gives how it ended, without ending the process. A call inside `body` is
// refused: it says so on standard error and aborts the process.
RunEnd runWithinProcess(void (*body)());

}  // namespace tolvek
