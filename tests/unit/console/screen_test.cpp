// SPDX-License-Identifier: MIT
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvek {

namespace {

// A row as text, without the blanks after its last non-blank cell.
std::string rowOf(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns; ++column) {
    text += static_cast<char>(screenCell(screen, row, column));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void write(Screen& screen, const std::string& bytes) {
  screenWrite(screen, reinterpret_cast<const std::uint8_t*>(bytes.data()),
              static_cast<int>(bytes.size()));
}

void writeLine(Screen& screen, const std::string& bytes) {
  screenWriteLine(screen, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                  static_cast<int>(bytes.size()));
}

void moveTo(Screen& screen, int row, int column) {
  screen.row = row;
  screen.column = column;
}

// Distinct letters, so that a shifted or repeated cell shows.
std::string pattern(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += static_cast<char>('a' + i % 26);
  }
  return text;
}

class ScreenModelTest : public ::testing::Test {
 protected:
  void SetUp() override { screenReset(screen, 80); }
  Screen screen;
};

TEST_F(ScreenModelTest, startsBlankWithTheCursorHome) {
  for (int row = 1; row <= screenRows; ++row) {
    EXPECT_EQ(rowOf(screen, row), "") << "row " << row;
  }
  EXPECT_EQ(screen.row, 1);
  EXPECT_EQ(screen.column, 1);
}

TEST_F(ScreenModelTest, textWrapsAfterTheLastColumn) {
  const std::string text = pattern(85);
  write(screen, text);
  EXPECT_EQ(rowOf(screen, 1), text.substr(0, 80));
  EXPECT_EQ(rowOf(screen, 2), text.substr(80));
  EXPECT_EQ(screen.row, 2);
  EXPECT_EQ(screen.column, 6);
}

TEST_F(ScreenModelTest, aRowExactlyFilledThenALineEndLeavesAnEmptyRow) {
  writeLine(screen, pattern(80));
  writeLine(screen, "next");
  EXPECT_EQ(rowOf(screen, 1), pattern(80));
  EXPECT_EQ(rowOf(screen, 2), "");
  EXPECT_EQ(rowOf(screen, 3), "next");
  EXPECT_EQ(screen.row, 4);
  EXPECT_EQ(screen.column, 1);
}

TEST_F(ScreenModelTest, fitRuleMovesOnlyATextThatFitsARowButNotTheRestOfThisOne) {
  struct Case {
    int column;
    int length;
    int startRow;
    int startColumn;
  };
  const Case cases[] = {
      {70, 11, 1, 70},  // ends in the last column: stays
      {70, 12, 2, 1},   // one past: a fresh row first
      {2, 80, 2, 1},    // as wide as the screen, from column 2
      {1, 80, 1, 1},    // as wide as the screen, from column 1
      {70, 81, 1, 70},  // wider than the screen: starts where the cursor is
      {80, 0, 1, 80},   // nothing to fit
      {80, 1, 1, 80},
  };
  for (const Case& c : cases) {
    screenReset(screen, 80);
    moveTo(screen, 1, c.column);
    const std::string text = pattern(c.length);
    writeLine(screen, text);
    if (c.length > 0) {
      EXPECT_EQ(screenCell(screen, c.startRow, c.startColumn), static_cast<std::uint8_t>(text[0]))
          << "column " << c.column << " length " << c.length;
      if (c.startRow == 2) {
        EXPECT_EQ(rowOf(screen, 1), "") << "column " << c.column << " length " << c.length;
      }
    }
  }
}

TEST_F(ScreenModelTest, aConsoleLineEndsWithTheCursorOnTheNextRow) {
  writeLine(screen, "\xCD\xCE\xCC\xC5\xD0\xC0");
  EXPECT_EQ(rowOf(screen, 1), "\xCD\xCE\xCC\xC5\xD0\xC0");
  EXPECT_EQ(screen.row, 2);
  EXPECT_EQ(screen.column, 1);
}

TEST_F(ScreenModelTest, aLineEndFromRow24ScrollsTheWindowAndSparesRow25) {
  for (int line = 1; line <= 24; ++line) {
    writeLine(screen, "line " + std::to_string(line));
  }
  // The 24th line end scrolled once: line 1 is gone, row 24 blank.
  EXPECT_EQ(rowOf(screen, 1), "line 2");
  EXPECT_EQ(rowOf(screen, 23), "line 24");
  EXPECT_EQ(rowOf(screen, 24), "");
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.column, 1);
  EXPECT_EQ(screen.scrollsPending, 1);
  write(screen, "line 25");
  EXPECT_EQ(rowOf(screen, 24), "line 25");
  EXPECT_EQ(rowOf(screen, 25), "");
}

TEST_F(ScreenModelTest, aWrapFromTheLastCellOfRow24Scrolls) {
  moveTo(screen, 1, 1);
  write(screen, "top");
  moveTo(screen, 24, 79);
  write(screen, "xyz");
  EXPECT_EQ(rowOf(screen, 1), "");  // "top" scrolled away
  EXPECT_EQ(rowOf(screen, 23), std::string(78, ' ') + "xy");
  EXPECT_EQ(rowOf(screen, 24), "z");
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.column, 2);
}

TEST_F(ScreenModelTest, commandBytesMoveTheCursorWithinTheirEdges) {
  struct Case {
    const char* name;
    int row;
    int column;
    std::string bytes;
    int endRow;
    int endColumn;
  };
  const Case cases[] = {
      {"tone", 5, 7, "\x07", 5, 7},
      {"tab from 1", 1, 1, "\x09", 1, 9},
      {"tab from 5", 1, 5, "\x09", 1, 9},
      {"tab from 9", 1, 9, "\x09", 1, 17},
      {"tab from 16", 1, 16, "\x09", 1, 17},
      {"tab from 73", 3, 73, "\x09", 4, 1},
      {"tab from 79", 3, 79, "\x09", 4, 1},
      {"line feed", 3, 40, "\x0A", 4, 1},
      {"carriage return", 3, 40, "\x0D", 4, 1},
      {"home", 7, 40, "\x0B", 1, 1},
      {"right", 3, 40, "\x1C", 3, 41},
      {"right at a row's end", 3, 80, "\x1C", 4, 1},
      {"right at the window's last cell", 24, 80, "\x1C", 24, 80},
      {"left", 3, 40, "\x1D", 3, 39},
      {"left at a row's start", 3, 1, "\x1D", 2, 80},
      {"left at the first cell", 1, 1, "\x1D", 1, 1},
      {"up", 3, 40, "\x1E", 2, 40},
      {"up on row 1", 1, 40, "\x1E", 1, 40},
      {"down", 3, 40, "\x1F", 4, 40},
      {"down on row 24", 24, 40, "\x1F", 24, 40},
  };
  for (const Case& c : cases) {
    screenReset(screen, 80);
    moveTo(screen, c.row, c.column);
    write(screen, c.bytes);
    EXPECT_EQ(screen.row, c.endRow) << c.name;
    EXPECT_EQ(screen.column, c.endColumn) << c.name;
    EXPECT_EQ(screen.scrollsPending, 0) << c.name;
    for (int row = 1; row <= screenRows; ++row) {
      EXPECT_EQ(rowOf(screen, row), "") << c.name << ": nothing is shown, row " << row;
    }
  }
}

TEST_F(ScreenModelTest, toneIsCountedForTheDisplay) {
  write(screen, "\x07\x07");
  EXPECT_EQ(screen.beepsPending, 2);
}

TEST_F(ScreenModelTest, tabBlanksTheCellsItPasses) {
  write(screen, "abcdefghijk");
  moveTo(screen, 1, 3);
  write(screen, "\x09X");
  EXPECT_EQ(rowOf(screen, 1), "ab      Xjk");
}

TEST_F(ScreenModelTest, tabStopsAreEveryEightColumns) {
  write(screen, "a\tb\tc\td");
  EXPECT_EQ(rowOf(screen, 1), "a       b       c       d");
}

TEST_F(ScreenModelTest, lineEndsInsideATextMoveToTheNextRow) {
  write(screen, "ab\ncd\ref");
  EXPECT_EQ(rowOf(screen, 1), "ab");
  EXPECT_EQ(rowOf(screen, 2), "cd");
  EXPECT_EQ(rowOf(screen, 3), "ef");
}

TEST_F(ScreenModelTest, formFeedClearsTheWholeScreen) {
  write(screen, "one\ntwo");
  const int clearsBefore = screen.clearsPending;
  write(screen,
        "\x0C"
        "x");
  EXPECT_EQ(rowOf(screen, 1), "x");
  EXPECT_EQ(rowOf(screen, 2), "");
  EXPECT_EQ(screen.row, 1);
  EXPECT_EQ(screen.column, 2);
  EXPECT_EQ(screen.clearsPending, clearsBefore + 1);
}

TEST_F(ScreenModelTest, homeThenTextOverwritesRowOne) {
  write(screen, "abcdef\n\x0BXY");
  EXPECT_EQ(rowOf(screen, 1), "XYcdef");
}

TEST_F(ScreenModelTest, everyOtherByteIsShownAsItIs) {
  const std::string bytes("\x00\x01\x08\x1B\x7F\x80\x98\xC0\xFF", 9);
  write(screen, bytes);
  for (int i = 0; i < static_cast<int>(bytes.size()); ++i) {
    EXPECT_EQ(screenCell(screen, 1, i + 1), static_cast<std::uint8_t>(bytes[i])) << i;
  }
  EXPECT_EQ(screen.column, 10);
}

TEST_F(ScreenModelTest, widthComesFromTheDisplay) {
  screenReset(screen, 40);
  write(screen, pattern(45));
  EXPECT_EQ(rowOf(screen, 1), pattern(40));
  EXPECT_EQ(screen.row, 2);
  EXPECT_EQ(screen.column, 6);
  screenReset(screen, 0);
  EXPECT_EQ(screen.columns, 1);
  screenReset(screen, 100000);
  EXPECT_EQ(screen.columns, maxScreenColumns);
}

std::string logOf(const Screen& screen) {
  return std::string(screen.rowLog.begin(), screen.rowLog.end());
}

TEST_F(ScreenModelTest, rowLogHoldsEachRowWithTextOnceWithItsFinalContent) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // console lines, each written with the fit rule
    std::string whileRunning;        // the log before the end
    std::string atEnd;               // the log after screenLogRemainingRows
  };
  std::vector<std::string> scrolling;
  for (int line = 1; line <= 26; ++line) {
    scrolling.push_back("line " + std::to_string(line));
  }
  std::string allLines;
  for (int line = 1; line <= 26; ++line) {
    allLines += "line " + std::to_string(line) + "\n";
  }
  const Case cases[] = {
      {"line ends alone log nothing", {"first", "second"}, "", "first\nsecond\n"},
      {"a wrapped line is a row each",
       {pattern(82)},
       "",
       pattern(80) + "\n" + pattern(82).substr(80) + "\n"},
      {"the blank rows before the first text are left out", {"", "", "text"}, "", "text\n"},
      {"blank rows between texts stay", {"a", "", "", "b", ""}, "", "a\n\n\nb\n"},
      {"written blanks are text", {"   "}, "", "   \n"},
      // 26 line ends from row 1: three rows scrolled away as they went.
      {"rows scrolled away go at once", scrolling, "line 1\nline 2\nline 3\n", allLines},
      // Home, then row 1 written over: its final content, once.
      {"a row written over is logged once", {"abcdef", "\x0BXY"}, "", "XYcdef\n"},
      // Down from row 1 leaves it behind without a line end.
      {"a row left by cursor down",
       {"ab\x1F"
        "cd"},
       "",
       "ab\n  cd\n"},
      {"a row left by cursor up",
       {"ab",
        "cd\x1E\x1E"
        "X"},
       "",
       "abX\ncd\n"},
      // A form feed clears away the rows with text, in order; the new screen
      // starts afresh, without the blank rows in between.
      {"a clear logs the rows it blanks",
       {"one", "", "two", "\x0C", "", "three"},
       "one\n\ntwo\n",
       "one\n\ntwo\nthree\n"},
  };
  for (const Case& c : cases) {
    screenReset(screen, 80);
    screen.keepRowLog = true;
    for (const std::string& line : c.lines) {
      writeLine(screen, line);
    }
    EXPECT_EQ(logOf(screen), c.whileRunning) << c.name;
    screenLogRemainingRows(screen);
    EXPECT_EQ(logOf(screen), c.atEnd) << c.name;
  }
}

TEST_F(ScreenModelTest, withoutTheRowLogNothingIsKept) {
  writeLine(screen, "text");
  screenClear(screen);
  screenLogRemainingRows(screen);
  EXPECT_TRUE(screen.rowLog.empty());
}

TEST_F(ScreenModelTest, theRowWrittenLastFollowsTheText) {
  EXPECT_EQ(screen.lastRow, 0);
  EXPECT_FALSE(screen.textShown);
  writeLine(screen, "one");
  EXPECT_EQ(screen.lastRow, 1);
  EXPECT_EQ(screen.row, 2);
  EXPECT_TRUE(screen.textShown);
  moveTo(screen, 24, 1);
  write(screen, "bottom\n");  // scrolls: the row written moves up with the text
  EXPECT_EQ(screen.lastRow, 23);
  write(screen, "\x0B");  // home moves the cursor, not the row written last
  EXPECT_EQ(screen.lastRow, 23);
  screenClear(screen);
  EXPECT_EQ(screen.lastRow, 0);
  EXPECT_TRUE(screen.textShown);  // shown at some time in the run
}

}  // namespace

}  // namespace tolvek
