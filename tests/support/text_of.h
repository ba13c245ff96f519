// SPDX-License-Identifier: MIT
// Texts from test strings and back, for the unit tests that build texts of
// their own: made at the arena's top like any other, at the test's own
// location, and gone with the next rewind or fresh start.
#pragma once

#include <cstdint>
#include <string>

#include "support/failure_testing.h"
#include "text/held_text.h"
#include "text/text.h"

namespace tolvek {

// The location the tests' own calls pass.
inline constexpr Location here = testSite;

// A text holding `bytes`, taken from the store like any other.
inline Text textOf(const std::string& bytes) {
  return makeText(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                  static_cast<std::int32_t>(bytes.size()), here);
}

// A text's bytes as a string.
inline std::string bytesOf(const Text& text) {
  return std::string(reinterpret_cast<const char*>(text.bytes()),
                     static_cast<std::size_t>(text.length()));
}

// A held text's bytes as a string.
template <std::int16_t Capacity>
std::string bytesOf(const HeldText<Capacity>& held) {
  return bytesOf(held.text());
}

}  // namespace tolvek
