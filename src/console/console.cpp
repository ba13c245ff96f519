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

// The state a run leaves here, in one record made afresh in place
// (detachConsole, at every fresh start).
struct ConsoleState {
  bool opened = false;
  bool haveDisplay = false;
  // A detached console's rows go here instead of standard error.
  std::vector<std::uint8_t>* detachedRows = nullptr;
  // The view and size the display was last drawn for.
  ScreenView drawnView;
  int drawnRows = 0;
  int drawnColumns = 0;
  // Last, for its cells: what a run touches of the record at its start
  // lies together at the front.
  Screen screen;
};

// The record's storage: zero-filled at start, with nothing to construct or
// destroy, so that the process runs no constructor for it, registers no
// destructor, and touches none of its pages before the first console
// operation makes it.
alignas(ConsoleState) unsigned char stateStorage[sizeof(ConsoleState)];
constinit ConsoleState* made = nullptr;

// Default-initialised: the screen's cells are left as they are (screen.h).
ConsoleState& makeState() {
  made = ::new (static_cast<void*>(stateStorage)) ConsoleState;
  return *made;
}

ConsoleState& state() {
  return made != nullptr ? *made : makeState();
}

// What the display shows now, in its own rows and columns: blanked whenever
// the console opens.
std::uint8_t drawn[screenRows][maxScreenColumns];

void blankDrawn() {
  std::memset(drawn, ' ', sizeof drawn);
}

ConsoleState& open() {
  ConsoleState& console = state();
  if (console.opened) {
    return console;
  }
  console.opened = true;
  int columns = 80;
  console.haveDisplay = console.detachedRows == nullptr && os::displayOpen(&columns);
  screenReset(console.screen, columns);
  console.screen.keepRowLog = !console.haveDisplay;
  console.drawnRows = console.drawnColumns = 0;  // nothing drawn yet: the first catch-up clears
  return console;
}

void writeRowLog(ConsoleState& console) {
  std::vector<std::uint8_t>& log = console.screen.rowLog;
  if (!log.empty() && console.detachedRows != nullptr) {
    console.detachedRows->insert(console.detachedRows->end(), log.begin(), log.end());
    log.clear();
  } else if (!log.empty()) {
    os::writeConsoleRows(log.data(), static_cast<int>(log.size()));
    log.clear();
  }
}

// Scrolls the display's rows 1 to `rows` up by `count`, as drawn.
void scrollDrawn(int rows, int count) {
  os::displayScroll(rows, count);
  std::memmove(drawn[0], drawn[count], sizeof drawn[0] * static_cast<std::size_t>(rows - count));
  std::memset(drawn[rows - count], ' ', sizeof drawn[0] * static_cast<std::size_t>(count));
}

// Brings the display up to date with the model.
void catchUp(ConsoleState& console) {
  Screen& screen = console.screen;
  if (!console.haveDisplay) {
    writeRowLog(console);
    screen.clearsPending = screen.scrollsPending = screen.beepsPending = 0;
    return;
  }
  int rows = screenRows;
  int columns = screen.columns;
  os::displaySize(&rows, &columns);
  rows = rows < 1 ? 1 : rows;
  columns = columns < 1 ? 1 : columns;
  const ScreenView view = screenView(screen, rows, columns);
  if (screen.clearsPending > 0 || rows != console.drawnRows || columns != console.drawnColumns) {
    // A terminal that changed its size has moved or cut what it showed in
    // ways of its own: it starts again from blank, as after a clear.
    os::displayClear();
    blankDrawn();
  } else {
    int region = 0;
    const int shift = screenViewShift(console.drawnView, view, screen.scrollsPending, &region);
    if (shift > 0) {
      scrollDrawn(region, shift);
    }
  }
  console.drawnView = view;
  console.drawnRows = rows;
  console.drawnColumns = columns;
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
  ConsoleState& console = open();
  change(console.screen);
  catchUp(console);
}

}  // namespace

void clearConsole() {
  operate([](Screen& screen) { screenClear(screen); });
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
  if (made == nullptr || !made->opened) {
    return;
  }
  ConsoleState& console = *made;
  if (console.haveDisplay) {
    os::displayClose(console.screen.row - console.drawnView.top + 1,
                     console.screen.column - console.drawnView.left + 1, console.screen.textShown);
    return;
  }
  screenLogRemainingRows(console.screen);
  writeRowLog(console);
}

const Screen& consoleScreen() {
  return state().screen;
}

void detachConsole(std::vector<std::uint8_t>* rows) {
  // Made afresh in place, as screenReset makes its screen: an assigned new
  // record would copy its screen's 12 KiB twice for every statement.
  if (made != nullptr) {
    std::destroy_at(made);
  }
  makeState().detachedRows = rows;
}

}  // namespace tolvek
