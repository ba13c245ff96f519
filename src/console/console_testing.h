// SPDX-License-Identifier: MIT
// Test hook of the console layer: the screen model as the console keeps it.
// A test starts a new run in the same process as the product does
// (startFreshRun, control/run_frame.h).
#pragma once

#include "console/screen.h"

namespace tolvek {

const Screen& consoleScreen();

}  // namespace tolvek
