// SPDX-License-Identifier: MIT
#include "system/display_charset.h"

#include <cstring>

#include "system/display_glyphs.h"

namespace tolvek {

void setDisplayCharacter(DisplayCharset& charset, std::uint8_t byte, const char* bytes,
                         int length) {
  DisplayCharacter& character = charset.characters[byte];
  bool usable = length > 0 && length <= static_cast<int>(sizeof character.bytes);
  for (int i = 0; usable && i < length; ++i) {
    const auto unit = static_cast<unsigned char>(bytes[i]);
    usable = unit >= 0x20 && unit != 0x7F;
  }
  if (!usable) {
    bytes = "?";
    length = 1;
  }
  std::memcpy(character.bytes, bytes, static_cast<std::size_t>(length));
  character.length = static_cast<std::uint8_t>(length);
  character.oneColumn = length == 1 && static_cast<unsigned char>(bytes[0]) < 0x7F;
}

void utf8Charset(DisplayCharset& charset) {
  for (int byte = 0; byte < 256; ++byte) {
    char encoded[3];
    const int length = encodeUtf8(displayGlyph(static_cast<std::uint8_t>(byte)), encoded);
    setDisplayCharacter(charset, static_cast<std::uint8_t>(byte), encoded, length);
  }
}

void asciiCharset(DisplayCharset& charset) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::uint32_t glyph = displayGlyph(static_cast<std::uint8_t>(byte));
    const char shown = glyph >= 0x20 && glyph < 0x7F ? static_cast<char>(glyph) : '?';
    setDisplayCharacter(charset, static_cast<std::uint8_t>(byte), &shown, 1);
  }
}

std::string encodeConsoleRows(const DisplayCharset& charset, const std::uint8_t* rows, int count) {
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    if (rows[i] == '\n') {
      text += '\n';
    } else {
      const DisplayCharacter& character = charset.characters[rows[i]];
      text.append(character.bytes, character.length);
    }
  }
  return text;
}

}  // namespace tolvek
