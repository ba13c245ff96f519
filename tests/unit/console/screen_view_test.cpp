// SPDX-License-Identifier: MIT
#include "console/screen_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tolvek {

namespace {

TEST(ScreenView, aSmallerDisplayShowsTheRowsEndingAtTheCursorOrTheRowWrittenLast) {
  struct Case {
    const char* name;
    int displayRows;
    int displayColumns;
    int cursorRow;
    int cursorColumn;
    int lastRow;
    ScreenView view;
  };
  const Case cases[] = {
      {"the whole screen", 25, 80, 24, 1, 23, {1, 1, 25, 80}},
      {"a taller and wider display", 50, 132, 24, 1, 23, {1, 1, 25, 80}},
      {"24 rows: the text window", 24, 80, 24, 1, 23, {1, 1, 24, 80}},
      {"the cursor near the top", 10, 80, 3, 1, 2, {1, 1, 10, 80}},
      {"the cursor at the bottom", 10, 80, 24, 1, 23, {15, 1, 10, 80}},
      {"20 rows after a scroll", 20, 80, 24, 1, 23, {5, 1, 20, 80}},
      // The cursor moved up after the text: the row written last stays in sight.
      {"the row written last below the cursor", 10, 80, 12, 5, 20, {11, 1, 10, 80}},
      // Out of reach: the cursor wins.
      {"the row written last out of reach", 10, 80, 2, 5, 20, {1, 1, 10, 80}},
      {"one row", 1, 80, 7, 1, 6, {7, 1, 1, 80}},
  };
  for (const Case& c : cases) {
    Screen screen;
    screenReset(screen, 80);
    screen.row = c.cursorRow;
    screen.column = c.cursorColumn;
    screen.lastRow = c.lastRow;
    const ScreenView view = screenView(screen, c.displayRows, c.displayColumns);
    EXPECT_EQ(view.top, c.view.top) << c.name;
    EXPECT_EQ(view.left, c.view.left) << c.name;
    EXPECT_EQ(view.rows, c.view.rows) << c.name;
    EXPECT_EQ(view.columns, c.view.columns) << c.name;
  }
}

// A narrower display shows the columns that end at the cursor, but the
// blanks after the text of the cursor's row need not be in sight: the row's
// text up to its last non-blank is, from column 1 when it fits.
TEST(ScreenView, aNarrowerDisplayShowsTheTextOfTheCursorsRow) {
  const std::string failureReport = "Error 51  at pgm-ctr: 23 ";  // 25 bytes
  struct Case {
    const char* name;
    int displayColumns;
    std::string rowText;  // from column 1 of the cursor's row
    int cursorColumn;
    int left;
  };
  const Case cases[] = {
      {"the cursor after text within the width", 40, std::string(29, 'x'), 30, 1},
      {"the cursor after text beyond the width", 40, std::string(59, 'x'), 60, 21},
      {"the cursor in the last column", 40, std::string(79, 'x'), 80, 41},
      {"the cursor back inside a long text", 40, std::string(70, 'x'), 50, 11},
      {"a failure report at 25 columns", 25, failureReport, 26, 1},
      {"a failure report at 24 columns", 24, failureReport, 26, 1},
      {"a failure report at 20 columns", 20, failureReport, 26, 6},
      {"text that just fits, the cursor after it", 25, std::string(25, 'x'), 26, 1},
      {"short text, the cursor far off in blanks", 40, "abc", 60, 1},
      {"a blank row, the cursor far off", 40, "", 60, 1},
      {"long text, the cursor far off in blanks", 40, std::string(50, 'x'), 70, 12},
      {"a blank inside the text counts as text", 20, "a" + std::string(30, ' ') + "b", 40, 14},
  };
  for (const Case& c : cases) {
    Screen screen;
    screenReset(screen, 80);
    screen.row = 2;
    screenWrite(screen, reinterpret_cast<const std::uint8_t*>(c.rowText.data()),
                static_cast<int>(c.rowText.size()));
    screen.column = c.cursorColumn;
    const ScreenView view = screenView(screen, 25, c.displayColumns);
    EXPECT_EQ(view.left, c.left) << c.name;
    EXPECT_EQ(view.columns, c.displayColumns) << c.name;
    EXPECT_EQ(view.top, 1) << c.name;
  }
}

TEST(ScreenView, theDisplayScrollsWhatMovedUpInTheTextWindow) {
  struct Case {
    const char* name;
    ScreenView before;
    ScreenView after;
    int scrolls;
    int shift;
    int region;
  };
  const Case cases[] = {
      {"the whole screen, one scroll", {1, 1, 25, 80}, {1, 1, 25, 80}, 1, 1, 24},
      {"the whole screen, no scroll", {1, 1, 25, 80}, {1, 1, 25, 80}, 0, 0, 0},
      {"ten rows at the bottom, two scrolls", {15, 1, 10, 80}, {15, 1, 10, 80}, 2, 2, 10},
      {"ten rows following the cursor down", {1, 1, 10, 80}, {2, 1, 10, 80}, 0, 1, 10},
      {"following down and scrolled", {13, 1, 10, 80}, {15, 1, 10, 80}, 3, 5, 10},
      {"more scrolls than rows: all of them", {15, 1, 10, 80}, {15, 1, 10, 80}, 30, 10, 10},
      {"the view moved up: drawn again", {15, 1, 10, 80}, {1, 1, 10, 80}, 0, 0, 0},
      {"the columns moved: drawn again", {1, 1, 25, 40}, {1, 41, 25, 40}, 1, 0, 0},
      {"one row cannot scroll", {7, 1, 1, 80}, {8, 1, 1, 80}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int region = -1;
    EXPECT_EQ(screenViewShift(c.before, c.after, c.scrolls, &region), c.shift) << c.name;
    EXPECT_EQ(region, c.region) << c.name;
  }
}

}  // namespace

}  // namespace tolvek
