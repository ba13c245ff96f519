// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <cstring>

#include "console/console_testing.h"
#include "console/screen_view.h"
#include "system/os.h"

namespace tolvek {

namespace {

bool opened = false;
bool haveDisplay = false;
// A detached console's rows go here instead of standard error.
std::vector<std::uint8_t>* detachedRows = nullptr;
Screen screen;

// What the display shows now, in its own rows and columns, and the view and
// size it was drawn for.
std::uint8_t drawn[screenRows][maxScreenColumns];
ScreenView drawnView;
int drawnRows = 0;
int drawnColumns = 0;

void blankDrawn() {
  std::memset(drawn, ' ', sizeof drawn);
}

void open() {
  if (opened) {
    return;
  }
  opened = true;
  int columns = 80;
  haveDisplay = detachedRows == nullptr && os::displayOpen(&columns);
  screenReset(screen, columns);
  screen.keepRowLog = !haveDisplay;
  drawnRows = drawnColumns = 0;  // nothing drawn yet: the first catch-up clears
}

void writeRowLog() {
  if (!screen.rowLog.empty() && detachedRows != nullptr) {
    detachedRows->insert(detachedRows->end(), screen.rowLog.begin(), screen.rowLog.end());
    screen.rowLog.clear();
  } else if (!screen.rowLog.empty()) {
    os::writeConsoleRows(screen.rowLog.data(), static_cast<int>(screen.rowLog.size()));
    screen.rowLog.clear();
  }
}

// Scrolls the display's rows 1 to `rows` up by `count`, as drawn.
void scrollDrawn(int rows, int count) {
  os::displayScroll(rows, count);
  std::memmove(drawn[0], drawn[count], sizeof drawn[0] * static_cast<std::size_t>(rows - count));
  std::memset(drawn[rows - count], ' ', sizeof drawn[0] * static_cast<std::size_t>(count));
}

// Brings the display up to date with the model.
void catchUp() {
  if (!haveDisplay) {
    writeRowLog();
    screen.clearsPending = screen.scrollsPending = screen.beepsPending = 0;
    return;
  }
  int rows = screenRows;
  int columns = screen.columns;
  os::displaySize(&rows, &columns);
  rows = rows < 1 ? 1 : rows;
  columns = columns < 1 ? 1 : columns;
  const ScreenView view = screenView(screen, rows, columns);
  if (screen.clearsPending > 0 || rows != drawnRows || columns != drawnColumns) {
    // A terminal that changed its size has moved or cut what it showed in
    // ways of its own: it starts again from blank, as after a clear.
    os::displayClear();
    blankDrawn();
  } else {
    int region = 0;
    const int shift = screenViewShift(drawnView, view, screen.scrollsPending, &region);
    if (shift > 0) {
      scrollDrawn(region, shift);
    }
  }
  drawnView = view;
  drawnRows = rows;
  drawnColumns = columns;
  for (int i = 0; i < screen.beepsPending; ++i) {
    os::displayBeep();
  }
  screen.clearsPending = screen.scrollsPending = screen.beepsPending = 0;
  for (int row = 1; row <= view.rows; ++row) {
    const std::uint8_t* cells = screen.cells[view.top + row - 2] + (view.left - 1);
    std::uint8_t* shown = drawn[row - 1];
    for (int column = 1; column <= view.columns; ++column) {
      if (shown[column - 1] != cells[column - 1]) {
        os::displayPut(row, column, cells[column - 1]);
        shown[column - 1] = cells[column - 1];
      }
    }
  }
  os::displayCursor(screen.row - view.top + 1, screen.column - view.left + 1);
}

// Every console operation: the console opened (by the run's first one), the
// change made to the model, the display brought up to date.
template <typename Change>
void operate(Change change) {
  open();
  change();
  catchUp();
}

}  // namespace

void clearConsole() {
  operate([] { screenClear(screen); });
}

void writeConsoleText(const Text& text) {
  operate([&] { screenWrite(screen, text.bytes(), text.length()); });
}

void endConsoleLine() {
  operate([] { screenLineEnd(screen); });
}

void writeConsoleLine(const Text& text) {
  operate([&] { screenWriteLine(screen, text.bytes(), text.length()); });
}

void finishConsole() {
  if (!opened) {
    return;
  }
  if (haveDisplay) {
    os::displayClose(screen.row - drawnView.top + 1, screen.column - drawnView.left + 1,
                     screen.textShown);
    return;
  }
  screenLogRemainingRows(screen);
  writeRowLog();
}

const Screen& consoleScreen() {
  return screen;
}

void detachConsole(std::vector<std::uint8_t>* rows) {
  opened = false;
  detachedRows = rows;
}

}  // namespace tolvek
