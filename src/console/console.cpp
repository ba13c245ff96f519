// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <cstring>
#include <memory>
#include <new>

#include "console/console_testing.h"
#include "console/screen_view.h"
#include "system/os.h"

namespace tolvek {

namespace {

// The state a run leaves here, in one plain record reset by assignment
// (detachConsole, at every fresh start). Constant-initialised and with
// nothing to destroy: the process runs no constructor for it and registers
// no destructor.
struct ConsoleState {
  bool opened = false;
  bool haveDisplay = false;
  int columns = 80;  // the screen's width, learned as the console opens
  // A detached console's rows go here instead of standard error.
  std::vector<std::uint8_t>* detachedRows = nullptr;
  // The view and size the display was last drawn for.
  ScreenView drawnView;
  int drawnRows = 0;
  int drawnColumns = 0;
  // In screenStorage once made: by the opening of a display, else by the
  // first operation that puts something on the screen. A screen not made
  // is blank with the cursor home, which a console without a display
  // keeps to itself: a run that shows nothing (a good run from the settings
  // file, most statements of the statement mode) never touches the
  // screen's 13 KiB.
  Screen* screen = nullptr;
};
constinit ConsoleState state;

alignas(Screen) unsigned char screenStorage[sizeof(Screen)];

Screen& screen() {
  if (state.screen == nullptr) {
    // Default-initialised: the cells are left as they are (screen.h).
    state.screen = ::new (static_cast<void*>(screenStorage)) Screen;
    screenReset(*state.screen, state.columns);
    state.screen->keepRowLog = !state.haveDisplay;
  }
  return *state.screen;
}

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
  state.haveDisplay = state.detachedRows == nullptr && os::displayOpen(&state.columns);
  state.drawnRows = state.drawnColumns = 0;  // nothing drawn yet: the first catch-up clears
  if (state.haveDisplay) {
    screen();  // shown at once, blank
  }
}

void writeRowLog() {
  std::vector<std::uint8_t>& log = screen().rowLog;
  if (!log.empty() && state.detachedRows != nullptr) {
    state.detachedRows->insert(state.detachedRows->end(), log.begin(), log.end());
    log.clear();
  } else if (!log.empty()) {
    os::writeConsoleRows(log.data(), static_cast<int>(log.size()));
    log.clear();
  }
}

// Scrolls the display's rows 1 to `rows` up by `count`, as drawn.
void scrollDrawn(int rows, int count) {
  os::displayScroll(rows, count);
  // Row by row, each of a size known when compiled: a copy of a size known
  // only when run is checked by the C library (_FORTIFY_SOURCE), one more
  // function to bind at every start.
  for (int row = 0; row < rows - count; ++row) {
    std::memcpy(drawn[row], drawn[row + count], sizeof drawn[row]);
  }
  for (int row = rows - count; row < rows; ++row) {
    std::memset(drawn[row], ' ', sizeof drawn[row]);
  }
}

// Brings the display up to date with the model.
void catchUp() {
  Screen& screen = tolvek::screen();
  if (!state.haveDisplay) {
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
  if (screen.clearsPending > 0 || rows != state.drawnRows || columns != state.drawnColumns) {
    // A terminal that changed its size has moved or cut what it showed in
    // ways of its own: it starts again from blank, as after a clear.
    os::displayClear();
    blankDrawn();
  } else {
    int region = 0;
    const int shift = screenViewShift(state.drawnView, view, screen.scrollsPending, &region);
    if (shift > 0) {
      scrollDrawn(region, shift);
    }
  }
  state.drawnView = view;
  state.drawnRows = rows;
  state.drawnColumns = columns;
  for (int i = 0; i < screen.beepsPending; ++i) {
    os::displayBeep();
  }
  screen.clearsPending = screen.scrollsPending = screen.beepsPending = 0;
  for (int row = 1; row <= view.rows; ++row) {
    const int screenRow = view.top + row - 1;
    std::uint8_t* shown = drawn[row - 1];
    for (int column = 1; column <= view.columns; ++column) {
      const std::uint8_t cell = screenCell(screen, screenRow, view.left + column - 1);
      if (shown[column - 1] != cell) {
        os::displayPut(row, column, cell);
        shown[column - 1] = cell;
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
  change(screen());
  catchUp();
}

}  // namespace

void clearConsole() {
  open();
  // A screen not made is blank with the cursor home already, and without a
  // display nothing shows that it was cleared.
  if (state.screen == nullptr) {
    return;
  }
  screenClear(screen());
  catchUp();
}

void writeConsoleText(const Text& text) {
  operate([&](Screen& screen) { screenWrite(screen, text.bytes(), text.length()); });
}

void endConsoleLine() {
  operate([](Screen& screen) { screenLineEnd(screen); });
}

void writeConsoleLine(const Text& text) {
  operate([&](Screen& screen) { screenWriteLine(screen, text.bytes(), text.length()); });
}

void finishConsole() {
  if (!state.opened || state.screen == nullptr) {
    return;  // a screen not made leaves no rows and has no display
  }
  Screen& screen = *state.screen;
  if (state.haveDisplay) {
    os::displayClose(screen.row - state.drawnView.top + 1, screen.column - state.drawnView.left + 1,
                     screen.textShown);
    return;
  }
  screenLogRemainingRows(screen);
  writeRowLog();
}

const Screen& consoleScreen() {
  return screen();
}

void detachConsole(std::vector<std::uint8_t>* rows) {
  if (state.screen != nullptr) {
    std::destroy_at(state.screen);
  }
  state = ConsoleState{};
  state.detachedRows = rows;
}

}  // namespace tolvek
