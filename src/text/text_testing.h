// SPDX-License-Identifier: MIT
// Test hooks of the text layer: what the store holds, so a test can see
// what every step, slot and held text takes.
#pragma once

#include <cstdint>

namespace tolvek {

// Bytes currently taken from the store: the arena's top, the open slots and
// the held texts.
std::int32_t storeInUse();

// The arena's top alone: the bytes of the texts made since its last rewind.
std::int32_t arenaInUse();

}  // namespace tolvek
