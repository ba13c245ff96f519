// SPDX-License-Identifier: MIT
// Test hooks of the console layer: the screen model as the console keeps it,
// and a reset of the layer's process state (the console and the
// device-failure mark), so that a test can start a new run in the same
// process.
#pragma once

#include "console/screen.h"

namespace tolvek {

const Screen& consoleScreen();

// Defined beside the console's own state; forgets the display it opened.
void resetConsoleForTest();

// Defined beside the mark; empties it.
void resetDeviceFailureForTest();

}  // namespace tolvek
