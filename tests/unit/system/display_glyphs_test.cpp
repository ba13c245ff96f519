// SPDX-License-Identifier: MIT
#include "system/display_glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tolvek {

namespace {

// Checks the Unicode code point that displayGlyph gives for a byte, and the UTF-8 bytes that
// encodeUtf8 makes of it. This helper chains the two and uses the returned length, as the buffer
// gets no terminating zero from it; three bytes are enough for code points up to FFFFh.
std::string utf8(std::uint8_t byte) {
  char out[3];
  return std::string(out, static_cast<std::size_t>(encodeUtf8(displayGlyph(byte), out)));
}

TEST(ScreenGlyphs, windows1251LettersAndSigns) {
  struct Case {
    std::uint8_t byte;
    std::uint32_t codePoint;
  };
  // The first four rows are the ends of the two alphabet runs, where the code point is the byte
  // plus 350h: C0h gives 0410h and FFh gives 044Fh.
  const Case cases[] = {
      {0xC0, 0x0410},  // А
      {0xDF, 0x042F},  // Я
      {0xE0, 0x0430},  // а
      {0xFF, 0x044F},  // я
      {0xA8, 0x0401},  // Ё
      {0xB8, 0x0451},  // ё
      {0x80, 0x0402},  // Ђ
      {0x88, 0x20AC},  // €
      {0x96, 0x2013},  // en dash
      {0x98, 0xFFFD},  // unassigned
      {0xA0, 0x00A0},  // no-break space
      {0xA5, 0x0490},  // Ґ
      {0xB9, 0x2116},  // №
      {0xBF, 0x0457},  // ї
      {'A', 'A'},     {' ', ' '}, {'~', '~'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(displayGlyph(c.byte), c.codePoint) << std::hex << int{c.byte};
  }
}

TEST(ScreenGlyphs, controlBytesNeverReachTheTerminalAsControls) {
  std::set<std::uint32_t> printable;
  for (int byte = 0; byte < 256; ++byte) {
    const std::uint32_t glyph = displayGlyph(static_cast<std::uint8_t>(byte));
    // Rejects the controls below 20h, DEL, and the second control range 80h to 9Fh, which a
    // terminal may obey instead of showing.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte;
    // Lower bytes stay out of the set because their glyphs may repeat: 00h gives the same space as
    // 20h. The set drops duplicates, so a size of 224 means that no two of the other bytes share a
    // glyph.
    if (byte >= 0x20) {
      printable.insert(glyph);
    }
  }
  // 20h to FFh: ASCII, then Windows-1251, each byte its own character.
  EXPECT_EQ(printable.size(), 224u);
  EXPECT_EQ(displayGlyph(0x00), 0x20u);
  EXPECT_EQ(displayGlyph(0x01), 0x263Au);  // the smiling face of the PC display
  EXPECT_EQ(displayGlyph(0x1B), 0x2190u);
  EXPECT_EQ(displayGlyph(0x7F), 0x2302u);
}

TEST(ScreenGlyphs, utf8Forms) {
  EXPECT_EQ(utf8('a'), "a");
  // 041Dh splits into 10000 and 011101 in binary, which gives D0h and 9Dh.
  EXPECT_EQ(utf8(0xCD), "\xD0\x9D");      // Н
  EXPECT_EQ(utf8(0xFF), "\xD1\x8F");      // я
  EXPECT_EQ(utf8(0x88), "\xE2\x82\xAC");  // €
  EXPECT_EQ(utf8(0xA0), "\xC2\xA0");
}

TEST(ScreenGlyphs, theMismatchMessageReadsAsCyrillic) {
  const std::string message =
      "\xCD\xCE\xCC\xC5\xD0\xC0 \xD2\xCB\xD4 \xCD\xC5 "
      "\xD1\xCE\xC2\xCF\xC0\xC4\xC0\xDE\xD2";
  std::string shown;
  for (const char byte : message) {
    // The cast matters where char is signed: CDh would otherwise be a negative number.
    shown += utf8(static_cast<std::uint8_t>(byte));
  }
  EXPECT_EQ(shown, "НОМЕРА ТЛФ НЕ СОВПАДАЮТ");
}

}  // namespace

}  // namespace tolvek
