// SPDX-License-Identifier: MIT
#include "console/screen_view.h"

#include <gtest/gtest.h>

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
      {"a narrower display, the cursor within it", 25, 40, 5, 30, 5, {1, 1, 25, 40}},
      {"a narrower display, the cursor beyond it", 25, 40, 5, 60, 5, {1, 21, 25, 40}},
      {"a narrower display, the cursor in the last column", 25, 40, 5, 80, 5, {1, 41, 25, 40}},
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
