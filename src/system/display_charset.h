// SPDX-License-Identifier: MIT
// How a display, or standard error standing in for one, shows each console
// byte in the user's character set: the bytes to send for its glyph
// (display_glyphs.h) and whether a terminal surely gives them one column.
// Built once per run; the UTF-8 and plain ASCII forms need no library, the
// others come from iconv(3) (posix_charset.h).
#pragma once

#include <cstdint>
#include <string>

namespace tolvek {

struct DisplayCharacter {
  char bytes[8];
  std::uint8_t length = 0;
  // One printable ASCII byte: one column on every terminal. After any other
  // character the terminal's cursor is not known, so the next text is
  // placed by absolute position.
  bool oneColumn = false;
};

struct DisplayCharset {
  DisplayCharacter characters[256];
};

// Every glyph in UTF-8.
void utf8Charset(DisplayCharset& charset);

// Printable ASCII as it is; every other glyph as '?', except the blank of
// 00h: the character set of the C and POSIX locales.
void asciiCharset(DisplayCharset& charset);

// Sets one character from the bytes of its glyph in the target set; a form
// that holds a control byte (below 20h, or 7Fh) is refused and shown as '?'.
void setDisplayCharacter(DisplayCharset& charset, std::uint8_t byte, const char* bytes, int length);

// Console rows for standard error: each byte as its character, where a '\n'
// (never a cell) stays the line end it is.
std::string encodeConsoleRows(const DisplayCharset& charset, const std::uint8_t* rows, int count);

}  // namespace tolvek
