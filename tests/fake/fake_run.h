// SPDX-License-Identifier: MIT
// Whole runs on the fake backend: a fresh start for the fake system and for
// the converter's process state, and a run from the start-up checks to the
// end of the process.
#pragma once

#include "fake/fake_os.h"

namespace tolvek::fake {

// A fresh world with no files, and fresh converter state (file table,
// console, device-failure mark), so that each test starts a run from nothing.
void resetWorld();

// Runs the whole converter (start-up checks, then the run) and gives the exit
// status it ended with.
int runWholeConverter();

}  // namespace tolvek::fake
