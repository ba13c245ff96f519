// SPDX-License-Identifier: MIT
// Which part of the screen a display shows. The display is a window onto
// the 25-row screen: when it has fewer rows, it shows the rows that end at
// the cursor's row (or at the row written last, when that lies below the
// cursor within reach), never starting above row 1; when it has fewer
// columns than the screen, the columns that end at the cursor's column, or
// just after the last non-blank of the cursor's row when the cursor stands
// further right, and from column 1 when that row's text fits.
// Pure logic, like the screen model.
#pragma once

#include "console/screen.h"

namespace tolvek {

struct ScreenView {
  int top = 1;   // the screen row on the display's first row
  int left = 1;  // the screen column in the display's first column
  int rows = screenRows;
  int columns = 80;
};

// The view for a display of `displayRows` by `displayColumns` (each at
// least 1 is assumed) onto `screen` as it stands.
ScreenView screenView(const Screen& screen, int displayRows, int displayColumns);

// How far the rows of the text window shown on the display's rows 1 to
// `*regionRows` moved up from the view `before` to the view `after`, given
// the scrolls of the text window between them: the display can scroll those
// rows by that much instead of drawing them again. 0 when it cannot.
int screenViewShift(const ScreenView& before, const ScreenView& after, int scrolls,
                    int* regionRows);

}  // namespace tolvek
