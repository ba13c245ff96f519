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
  // A row often ends in a blank with the cursor after it (a failure report
  // does): a window kept on the cursor would cut the row's text off at the
  // left for nothing. The blanks after the row's last non-blank need not be
  // in sight, and a row whose text fits is shown from its first column.
  int textEnd = screen.rowUsed[screen.row - 1];
  const std::uint8_t* cells = screen.cells[screen.row - 1];
  while (textEnd > 0 && cells[textEnd - 1] == ' ') {
    --textEnd;
  }
  int right = screen.column;
  if (textEnd <= view.columns) {
    right = 1;
  } else if (right > textEnd + 1) {
    right = textEnd + 1;
  }
  view.left = right - view.columns + 1;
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
