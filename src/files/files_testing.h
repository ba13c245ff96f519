// SPDX-License-Identifier: MIT
// Test hooks of the files layer: a reset of the file table, for a test that
// starts a new run in the same process after a run that ended by throwing.
#pragma once

namespace tolvek {

// Defined beside the table; every slot becomes free, nothing is closed.
void resetFileTableForTest();

}  // namespace tolvek
