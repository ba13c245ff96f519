// SPDX-License-Identifier: MIT
// What a console row of Windows-1251 bytes becomes in a display character
// set, for the tests of the character sets.
#pragma once

#include <cstdint>
#include <string>

#include "system/display_charset.h"

namespace tolvek {

inline std::string shown(const DisplayCharset& charset, const std::string& bytes) {
  return encodeConsoleRows(charset, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                           static_cast<int>(bytes.size()));
}

}  // namespace tolvek
