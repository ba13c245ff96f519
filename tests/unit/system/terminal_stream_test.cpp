// SPDX-License-Identifier: MIT
#include "system/terminal_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "system/display_charset.h"

namespace tolvek {

namespace {

const std::string colours = "\x1b[0;37;40m";
const std::string reset = "\x1b[0m";

class ScreenTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    utf8Charset(charset);
    stream.charset = &charset;
    stream.columns = 80;
  }
  void put(int row, int column, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      terminalPut(stream, row, column + static_cast<int>(i), static_cast<std::uint8_t>(bytes[i]));
    }
  }
  DisplayCharset charset;
  TerminalStream stream;
};

TEST_F(ScreenTerminalTest, asciiRunsOnWithoutCursorMoves) {
  put(3, 5, "abc");
  terminalCursor(stream, 3, 8);
  EXPECT_EQ(stream.pending, colours + "\x1b[3;5Habc" + reset);
}

TEST_F(ScreenTerminalTest, afterACharacterOfUncertainWidthTheNextIsPlacedByPosition) {
  // "Тел x": every character after a Cyrillic one gets its own position, so
  // a terminal that drops a byte or draws a character wide cannot shift the
  // text after it.
  put(1, 1, "\xD2\xE5\xEB x");
  terminalCursor(stream, 1, 6);
  EXPECT_EQ(stream.pending, colours + "\x1b[1;1H\xD0\xA2\x1b[1;2H\xD0\xB5\x1b[1;3H\xD0\xBB" +
                                "\x1b[1;4H x" + reset);
}

TEST_F(ScreenTerminalTest, underTheCLocaleEveryByteIsOneColumn) {
  asciiCharset(charset);
  put(2, 1, "\xD2\xE5 x");
  terminalCursor(stream, 2, 5);
  EXPECT_EQ(stream.pending, colours + "\x1b[2;1H?? x" + reset);
}

TEST_F(ScreenTerminalTest, theLastColumnLeavesTheCursorUnknown) {
  stream.columns = 4;
  put(1, 3, "ab");
  put(2, 1, "c");
  terminalCursor(stream, 2, 2);
  EXPECT_EQ(stream.pending, colours + "\x1b[1;3Hab\x1b[2;1Hc" + reset);
}

TEST_F(ScreenTerminalTest, scrollingUsesARegionAndForgetsTheCursor) {
  terminalScroll(stream, 10, 2);
  put(10, 1, "z");
  terminalCursor(stream, 10, 2);
  EXPECT_EQ(stream.pending, colours + "\x1b[1;10r\x1b[10;1H\033D\033D\x1b[r\x1b[10;1Hz" + reset);
}

TEST_F(ScreenTerminalTest, clearBeepAndANothingToDo) {
  terminalClear(stream);
  terminalBeep(stream);
  terminalCursor(stream, 1, 1);
  EXPECT_EQ(stream.pending, colours + "\x1b[H\x1b[2J\a" + reset);
  stream.pending.clear();
  terminalCursor(stream, 1, 1);
  EXPECT_EQ(stream.pending, "");
}

}  // namespace

}  // namespace tolvek
