// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/console_testing.h"
#include "control/ending.h"
#include "fake/fake_run.h"
#include "files/line_reader.h"
#include "files/line_writer.h"
#include "support/expect_failure.h"
#include "support/failure_testing.h"
#include "support/text_of.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {

std::string rowOf(int row) {
  const Screen& screen = consoleScreen();
  return std::string(screen.cells[row - 1], screen.cells[row - 1] + screen.rowUsed[row - 1]);
}

int callsNamed(const std::string& name) {
  const auto& calls = fake::world().calls;
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

std::string standardError() {
  return fake::stringOf(fake::world().standardError);
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetWorld(); }
  void TearDown() override {
    // Console text never goes to standard output.
    EXPECT_TRUE(fake::world().standardOutput.empty());
  }
};

TEST_F(ConsoleTest, withoutADisplayEachRowWithTextGoesToStandardErrorOnceUnchanged) {
  clearConsole();
  writeConsoleLine(textOf("\xCD\xCE\xCC\xC5\xD0\xC0"));
  writeConsoleText(textOf("abc"));
  endConsoleLine();
  writeConsoleText(textOf("last"));
  // Nothing has left the screen yet: a row written over later must come out
  // with its final content, and once.
  EXPECT_EQ(standardError(), "");
  EXPECT_EQ(testing_support::exitStatusOf([] { normalEnd(exitDone); }), 0);
  // The fake has no character set: the console's own bytes.
  EXPECT_EQ(standardError(), "\xCD\xCE\xCC\xC5\xD0\xC0\nabc\nlast\n");
}

TEST_F(ConsoleTest, withoutADisplayRowsScrolledAwayGoAtOnceAndTheRestAtTheEnd) {
  clearConsole();
  for (int line = 1; line <= 30; ++line) {
    writeConsoleLine(textOf("line " + std::to_string(line)));
  }
  std::string scrolled;
  for (int line = 1; line <= 7; ++line) {
    scrolled += "line " + std::to_string(line) + "\n";
  }
  EXPECT_EQ(standardError(), scrolled);
  // Row 1 written over before it leaves.
  writeConsoleText(
      textOf("\x0B"
             "top"));
  EXPECT_EQ(testing_support::exitStatusOf([] { normalEnd(exitDone); }), 0);
  std::string all = scrolled + "tope 8\n";
  for (int line = 9; line <= 30; ++line) {
    all += "line " + std::to_string(line) + "\n";
  }
  EXPECT_EQ(standardError(), all);
}

TEST_F(ConsoleTest, withoutADisplayAWrappedTextIsOneLinePerRow) {
  clearConsole();
  writeConsoleLine(textOf(std::string(100, 'x')));
  EXPECT_EQ(testing_support::exitStatusOf([] { normalEnd(exitDone); }), 0);
  EXPECT_EQ(standardError(), std::string(80, 'x') + "\n" + std::string(20, 'x') + "\n");
}

TEST_F(ConsoleTest, theDisplayIsClearedScrolledAndSoundedAsTheModelIs) {
  fake::world().hasDisplay = true;
  clearConsole();
  EXPECT_EQ(callsNamed("display clear"), 1);
  for (int line = 1; line <= 26; ++line) {
    writeConsoleLine(textOf("line " + std::to_string(line)));
  }
  // Line ends from row 24 scrolled three times.
  EXPECT_EQ(callsNamed("display scroll"), 3);
  EXPECT_EQ(rowOf(1), "line 4");
  EXPECT_EQ(rowOf(23), "line 26");
  writeConsoleText(textOf("\x07"));
  EXPECT_EQ(callsNamed("display beep"), 1);
  writeConsoleText(textOf("\x0C"));
  EXPECT_EQ(callsNamed("display clear"), 2);
  EXPECT_TRUE(fake::world().standardError.empty());
}

TEST_F(ConsoleTest, theWidthIsTheDisplaysAtStart) {
  fake::world().hasDisplay = true;
  fake::world().displayColumns = 132;
  clearConsole();
  writeConsoleLine(textOf(std::string(132, 'w')));
  EXPECT_EQ(rowOf(1), std::string(132, 'w'));
  EXPECT_EQ(consoleScreen().row, 3);  // exactly filled, then the line end
}

TEST_F(ConsoleTest, aScreenReportShowsOneConsoleLinePerReportLine) {
  fake::world().hasDisplay = true;
  clearConsole();
  openForWriting(2, textOf("scrn:report.txt"), here);
  writeLine(2, textOf(std::string(85, 'L')), here);
  writeLine(2, textOf("short"), here);
  writeLine(2, textOf(""), here);
  writeLine(2, textOf("end"), here);
  closeSlot(2, here);
  EXPECT_EQ(rowOf(1), std::string(80, 'L'));
  EXPECT_EQ(rowOf(2), std::string(5, 'L'));  // the long line goes on, on the next row
  EXPECT_EQ(rowOf(3), "short");
  EXPECT_EQ(rowOf(4), "");
  EXPECT_EQ(rowOf(5), "end");
  EXPECT_EQ(consoleScreen().row, 6);
  EXPECT_FALSE(fake::fileExists("SCRN:REPORT.TXT"));
  EXPECT_EQ(fake::world().fileCalls, 0);
  EXPECT_EQ(storeInUse(), arenaInUse());
}

TEST_F(ConsoleTest, aScreenLineThatFitsARowButNotTheRestOfItStartsAFreshRow) {
  clearConsole();
  writeConsoleText(textOf(std::string(70, '.')));
  writeConsoleLine(textOf(std::string(20, 'f')));
  EXPECT_EQ(testing_support::exitStatusOf([] { normalEnd(exitDone); }), 0);
  EXPECT_EQ(standardError(), std::string(70, '.') + "\n" + std::string(20, 'f') + "\n");
}

// What the fake display shows on its row `row`, without trailing blanks.
std::string shownRow(int row) {
  const auto& shows = fake::world().displayShows;
  if (row > static_cast<int>(shows.size())) {
    return "";
  }
  std::string text = shows[static_cast<std::size_t>(row - 1)];
  return text.erase(text.find_last_not_of(' ') + 1);
}

// 34 console lines from row 1, then the mismatch message: the model then
// holds lines 13 to 34 on rows 1 to 22, the message on row 23 and the cursor
// on row 24, column 1.
void writeAScrollingReportAndAMessage() {
  clearConsole();
  for (int line = 1; line <= 34; ++line) {
    writeConsoleLine(textOf("line " + std::to_string(line)));
  }
  writeConsoleLine(textOf("MESSAGE"));
}

TEST_F(ConsoleTest, aDisplayOfFewerRowsShowsTheScreenRowsEndingAtTheCursor) {
  struct Case {
    int rows;
    int firstLine;  // the line on the display's first row
  };
  const Case cases[] = {{10, 27}, {20, 17}, {24, 13}, {25, 13}, {50, 13}};
  for (const Case& c : cases) {
    fake::resetWorld();
    fake::world().hasDisplay = true;
    fake::world().displayRows = c.rows;
    writeAScrollingReportAndAMessage();
    const int shown = c.rows < screenRows ? c.rows : screenRows;
    const int messageRow = shown < 24 ? shown - 1 : 23;
    for (int row = 1; row < messageRow; ++row) {
      EXPECT_EQ(shownRow(row), "line " + std::to_string(c.firstLine + row - 1))
          << c.rows << " rows, row " << row;
    }
    EXPECT_EQ(shownRow(messageRow), "MESSAGE") << c.rows << " rows";
    for (int row = messageRow + 1; row <= c.rows; ++row) {
      EXPECT_EQ(shownRow(row), "") << c.rows << " rows, row " << row;
    }
    EXPECT_EQ(fake::world().displayCursorRow, messageRow + 1) << c.rows << " rows";
    EXPECT_EQ(fake::world().displayCursorColumn, 1) << c.rows << " rows";
    // The rows that moved were scrolled on the display, not drawn again.
    EXPECT_GE(callsNamed("display scroll"), 11) << c.rows << " rows";
    EXPECT_EQ(callsNamed("display clear"), 1) << c.rows << " rows";
  }
}

TEST_F(ConsoleTest, aDisplayThatChangesItsSizeIsDrawnAgainFromTheScreen) {
  fake::world().hasDisplay = true;
  clearConsole();
  for (int line = 1; line <= 8; ++line) {
    writeConsoleLine(textOf("line " + std::to_string(line) + std::string(60, '-') + "|"));
  }
  // Smaller in both ways: the rows ending at the cursor, the columns from 1
  // (the cursor stands in column 1).
  fake::world().displayRows = 4;
  fake::world().displayColumns = 40;
  writeConsoleText(textOf("tail"));
  EXPECT_EQ(callsNamed("display clear"), 2);
  EXPECT_EQ(shownRow(1), "line 6" + std::string(34, '-'));
  EXPECT_EQ(shownRow(3), "line 8" + std::string(34, '-'));
  EXPECT_EQ(shownRow(4), "tail");
  EXPECT_EQ(fake::world().displayCursorRow, 4);
  EXPECT_EQ(fake::world().displayCursorColumn, 5);
  // A cursor past the display's last column: the columns ending there.
  writeConsoleText(textOf(std::string(50, '+')));
  EXPECT_EQ(shownRow(1), std::string(40, '-'));
  EXPECT_EQ(shownRow(4), std::string(39, '+'));
  EXPECT_EQ(fake::world().displayCursorColumn, 40);
  // Back to the full size.
  fake::world().displayRows = 25;
  fake::world().displayColumns = 80;
  endConsoleLine();
  EXPECT_EQ(callsNamed("display clear"), 3);
  EXPECT_EQ(shownRow(1), "line 1" + std::string(60, '-') + "|");
  EXPECT_EQ(shownRow(9), "tail" + std::string(50, '+'));
}

TEST_F(ConsoleTest, theDisplayIsToldAtTheEndWhetherTheRunShowedText) {
  for (const bool show : {false, true}) {
    fake::resetWorld();
    fake::world().hasDisplay = true;
    clearConsole();
    if (show) {
      writeConsoleLine(textOf("shown"));
      clearConsole();  // cleared away again, but it was shown
    }
    EXPECT_EQ(testing_support::exitStatusOf([] { normalEnd(exitDone); }), 0);
    EXPECT_TRUE(fake::world().displayClosed);
    EXPECT_EQ(fake::world().displayTextShown, show);
  }
}

}  // namespace

}  // namespace tolvek
