// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <cstring>
#include <memory>

#include "console/console_testing.h"
#include "console/screen_view.h"
#include "system/os.h"

namespace tolvek {

namespace {

// The state a run leaves here, in one record reset by assignment
// (detachConsole, at every fresh start).
struct ConsoleState {
  bool opened = false;
  bool haveDisplay = false;
  // A detached console's rows go here instead of standard error.
  std::vector<std::uint8_t>* detachedRows = nullptr;
  Screen screen;
  // The view and size the display was last drawn for.
  ScreenView drawnView;
  int drawnRows = 0;
  int drawnColumns = 0;
};
ConsoleState state;

// What the display shows now, in its own rows and columns: blanked whenever
// the console opens.
std::uint8_t drawn[screenRows][maxScreenColumns];

void blankDrawn() {
  std::memset(drawn, ' ', sizeof drawn);
}

void open() {
  if (state.opened) {
    return;
  }
  state.opened = true;
  int columns = 80;
  state.haveDisplay = state.detachedRows == nullptr && os::displayOpen(&columns);
  screenReset(state.screen, columns);
  state.screen.keepRowLog = !state.haveDisplay;
  state.drawnRows = state.drawnColumns = 0;  // nothing drawn yet: the first catch-up clears
}

void writeRowLog() {
  if (!state.screen.rowLog.empty() && state.detachedRows != nullptr) {
    state.detachedRows->insert(state.detachedRows->end(), state.screen.rowLog.begin(),
                               state.screen.rowLog.end());
    state.screen.rowLog.clear();
  } else if (!state.screen.rowLog.empty()) {
    os::writeConsoleRows(state.screen.rowLog.data(), static_cast<int>(state.screen.rowLog.size()));
    state.screen.rowLog.clear();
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
  if (!state.haveDisplay) {
    writeRowLog();
    state.screen.clearsPending = state.screen.scrollsPending = state.screen.beepsPending = 0;
    return;
  }
  int rows = screenRows;
  int columns = state.screen.columns;
  os::displaySize(&rows, &columns);
  rows = rows < 1 ? 1 : rows;
  columns = columns < 1 ? 1 : columns;
  const ScreenView view = screenView(state.screen, rows, columns);
  if (state.screen.clearsPending > 0 || rows != state.drawnRows || columns != state.drawnColumns) {
    // A terminal that changed its size has moved or cut what it showed in
    // ways of its own: it starts again from blank, as after a clear.
    os::displayClear();
    blankDrawn();
  } else {
    int region = 0;
    const int shift = screenViewShift(state.drawnView, view, state.screen.scrollsPending, &region);
    if (shift > 0) {
      scrollDrawn(region, shift);
    }
  }
  state.drawnView = view;
  state.drawnRows = rows;
  state.drawnColumns = columns;
  for (int i = 0; i < state.screen.beepsPending; ++i) {
    os::displayBeep();
  }
  state.screen.clearsPending = state.screen.scrollsPending = state.screen.beepsPending = 0;
  for (int row = 1; row <= view.rows; ++row) {
    const std::uint8_t* cells = state.screen.cells[view.top + row - 2] + (view.left - 1);
    std::uint8_t* shown = drawn[row - 1];
    for (int column = 1; column <= view.columns; ++column) {
      if (shown[column - 1] != cells[column - 1]) {
        os::displayPut(row, column, cells[column - 1]);
        shown[column - 1] = cells[column - 1];
      }
    }
  }
  os::displayCursor(state.screen.row - view.top + 1, state.screen.column - view.left + 1);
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
  operate([] { screenClear(state.screen); });
}

void writeConsoleText(const Text& text) {
  operate([&] { screenWrite(state.screen, text.bytes(), text.length()); });
}

void endConsoleLine() {
  operate([] { screenLineEnd(state.screen); });
}

void writeConsoleLine(const Text& text) {
  operate([&] { screenWriteLine(state.screen, text.bytes(), text.length()); });
}

void finishConsole() {
  if (!state.opened) {
    return;
  }
  if (state.haveDisplay) {
    os::displayClose(state.screen.row - state.drawnView.top + 1,
                     state.screen.column - state.drawnView.left + 1, state.screen.textShown);
    return;
  }
  screenLogRemainingRows(state.screen);
  writeRowLog();
}

const Screen& consoleScreen() {
  return state.screen;
}

void detachConsole(std::vector<std::uint8_t>* rows) {
  // Made afresh in place, as screenReset makes its screen: an assigned
  // new record would copy its screen's 12 KiB twice for every statement.
  std::destroy_at(&state);
  std::construct_at(&state);
  state.detachedRows = rows;
}

}  // namespace tolvek
