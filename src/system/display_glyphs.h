// SPDX-License-Identifier: MIT
// The characters a display shows for console bytes: Windows-1251 letters for
// 80h to FFh, and for the control bytes that are not console commands the
// pictures an IBM PC display shows for them, so that no byte of a console
// text ever reaches a terminal as a control of its own.
#pragma once

#include <cstdint>

namespace tolvek {

// The Unicode code point shown for `byte` (0x98, unassigned, shows U+FFFD).
std::uint32_t displayGlyph(std::uint8_t byte);

// Writes the UTF-8 form of `codePoint` (below 0x10000) into `out` and returns
// its length, 1 to 3.
int encodeUtf8(std::uint32_t codePoint, char out[3]);

}  // namespace tolvek
