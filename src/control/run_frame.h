// SPDX-License-Identifier: MIT
// A run inside the process: one whole conversion that starts from the state
// a fresh process has and, where it would end the process, comes back to
// the caller with its exit status instead. The ways in that convert several
// statements in one process (the statement arguments, a folder, the browser
// page) run each through it; the run itself is the one a lone process makes.
#pragma once

#include <cstdint>
#include <vector>

#include "control/run_result.h"

namespace tolvek {

// Every piece of the core's process state as a fresh process has it: the
// file table, the store and the bytes of texts, the console (left detached:
// its rows are appended to `consoleText`, never shown; attached again when
// it is nullptr), the device-failure mark, and the inputs the backend's
// guard knows of earlier runs. Texts of an earlier run are forgotten with
// their room, so none may be alive in the caller.
void startFreshRun(std::vector<std::uint8_t>* consoleText);

// Calls `body`, a whole run that ends through normalEnd (or failRun), and
// gives how it ended, without ending the process: its exit status, failure
// location and mismatch (its console and refusal are the caller's to fill).
// A call inside `body` is refused: it says so on standard error and aborts
// the process.
RunResult runWithinProcess(void (*body)());

}  // namespace tolvek
