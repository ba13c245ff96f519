// SPDX-License-Identifier: MIT
// What the statement mode asks of advapi32: random bytes for names nobody
// can predict, and the access rules of one file given to another. The
// library is loaded the first time it is asked for, so that the settings
// run, which never asks, loads no more than kernel32 and msvcrt.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tolvek::os {

// Fills `bytes` from the system's random source; false when it has none.
bool randomBytes(std::uint8_t* bytes, int count);

// The explicit access rules (DACL) of the file open on `from`, and whether
// it inherits its folder's, given to the file open on `to` (which needs
// WRITE_DAC), as far as the runner may set them; its folder's inherited
// rules are worked out again for `to`. The owner stays the runner.
void copyAccessRules(HANDLE from, HANDLE to);

}  // namespace tolvek::os
