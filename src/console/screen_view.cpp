// SPDX-License-Identifier: MIT
#include "console/screen_view.h"

namespace tolvek {

ScreenView screenView(const Screen& screen, int displayRows, int displayColumns) {
  ScreenView view;
  view.rows = displayRows < screenRows ? displayRows : screenRows;
  view.columns = displayColumns < screen.columns ? displayColumns : screen.columns;
  if (view.rows < 1) {
    view.rows = 1;
  }
  if (view.columns < 1) {
    view.columns = 1;
  }
  // The message a run ends with is written last and the cursor stands just
  // after it or on the row below: the view keeps both in sight.
  int bottom = screen.row;
  if (screen.lastRow > screen.row && screen.lastRow - screen.row < view.rows) {
    bottom = screen.lastRow;
  }
  view.top = bottom - view.rows + 1;
  if (view.top < 1) {
    view.top = 1;
  }
  view.left = screen.column - view.columns + 1;
  if (view.left < 1) {
    view.left = 1;
  }
  return view;
}

int screenViewShift(const ScreenView& before, const ScreenView& after, int scrolls,
                    int* regionRows) {
  *regionRows = 0;
  if (before.rows != after.rows || before.columns != after.columns || before.left != after.left) {
    return 0;
  }
  // Only the text window moves; the display rows that show it in both views.
  const int lowerTop = before.top > after.top ? before.top : after.top;
  int region = windowRows - lowerTop + 1;
  if (region > after.rows) {
    region = after.rows;
  }
  const int shift = after.top - before.top + scrolls;
  if (region < 2 || shift <= 0) {
    return 0;
  }
  *regionRows = region;
  return shift < region ? shift : region;
}

}  // namespace tolvek
