// SPDX-License-Identifier: MIT
// Test hooks of the text layer: what the store holds, so a test can see
// that every text and slot gave its room back.
#pragma once

#include <cstdint>

namespace tolvek {

// Bytes currently taken from the store.
std::int32_t storeInUse();

}  // namespace tolvek
