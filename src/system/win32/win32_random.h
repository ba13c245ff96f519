// SPDX-License-Identifier: MIT
// Random bytes, for names nobody can predict, from advapi32's RtlGenRandom.
// The library is loaded the first time they are asked for, so that the
// settings run, which never asks, loads no more than kernel32 and msvcrt.
#pragma once

#include <cstdint>

namespace tolvek::os {

// Fills `bytes` from the system's random source; false when it has none.
bool randomBytes(std::uint8_t* bytes, int count);

}  // namespace tolvek::os
