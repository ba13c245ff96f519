// SPDX-License-Identifier: MIT
#include "system/display_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "support/charset_shown.h"
#include "support/fixtures.h"

namespace tolvek {

namespace {

// Fills a DisplayCharset for UTF-8 or for ASCII and checks, byte by byte, the form shown and the
// oneColumn flag. setDisplayCharacter then replaces single entries of a table that has already
// been filled.
TEST(ScreenCharset, utf8ShowsEveryGlyphAndKeepsTheRowEnds) {
  DisplayCharset charset;
  utf8Charset(charset);
  EXPECT_EQ(shown(charset, fixtures::mismatchMessage + "\n"), fixtures::mismatchMessageUtf8 + "\n");
  EXPECT_EQ(shown(charset, std::string("\x00\x01\x1B\x7F\x98", 5)), " ☺←⌂\xEF\xBF\xBD");
  EXPECT_TRUE(charset.characters['A'].oneColumn);
  EXPECT_TRUE(charset.characters[' '].oneColumn);
  // Not surely one column on every terminal: placed by position after it.
  EXPECT_FALSE(charset.characters[0xC0].oneColumn);
  EXPECT_FALSE(charset.characters[0x01].oneColumn);
}

TEST(ScreenCharset, asciiShowsAQuestionMarkForEveryOtherGlyph) {
  DisplayCharset charset;
  asciiCharset(charset);
  EXPECT_EQ(shown(charset, fixtures::mismatchMessage), "?????? ??? ?? ?????????");
  // Byte 00h shows as a space, not as a question mark; the other control byte, 7Fh and the high
  // bytes have no ASCII form.
  EXPECT_EQ(shown(charset, std::string("a\x00\x01\x7F\x80\xFF~", 7)), "a ????~");
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(charset.characters[byte].length, 1) << byte;
    EXPECT_TRUE(charset.characters[byte].oneColumn) << byte;
  }
}

TEST(ScreenCharset, aFormWithAControlByteIsRefused) {
  DisplayCharset charset;
  asciiCharset(charset);
  setDisplayCharacter(charset, 0xC0, "\x1B$B", 3);  // a shift sequence
  // The refused form leaves the entry as asciiCharset filled it.
  EXPECT_EQ(shown(charset, "\xC0"), "?");
  setDisplayCharacter(charset, 0xC0, "\xE1", 1);
  EXPECT_EQ(shown(charset, "\xC0"), "\xE1");
  // A single high byte is accepted as a form, but its width is not taken for granted.
  EXPECT_FALSE(charset.characters[0xC0].oneColumn);
}

}  // namespace

}  // namespace tolvek
