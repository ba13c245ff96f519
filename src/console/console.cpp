#include "console/console.h"

#include <cstring>

#include "console/console_testing.h"
#include "system/os.h"

namespace tolvek {

namespace {

bool opened = false;
bool haveDisplay = false;
Screen screen;
Screen drawn;  // what the display shows now

void open() {
  if (opened) {
    return;
  }
  opened = true;
  int columns = 80;
  haveDisplay = os::displayOpen(&columns);
  screenReset(screen, columns);
  screen.keepRowLog = !haveDisplay;
  if (haveDisplay) {
    screenReset(drawn, columns);
  }
}

// Brings the display up to date with the model.
void catchUp() {
  if (!haveDisplay) {
    if (!screen.rowLog.empty()) {
      os::writeStandardError(screen.rowLog.data(), static_cast<int>(screen.rowLog.size()));
      screen.rowLog.clear();
    }
    screen.clearsPending = screen.scrollsPending = screen.beepsPending = 0;
    return;
  }
  if (screen.clearsPending > 0) {
    os::displayClear();
    screenClear(drawn);
  }
  for (int i = 0; i < screen.scrollsPending; ++i) {
    os::displayScroll();
    std::memmove(drawn.cells[0], drawn.cells[1], sizeof drawn.cells[0] * (windowRows - 1));
    std::memset(drawn.cells[windowRows - 1], ' ', sizeof drawn.cells[0]);
  }
  for (int i = 0; i < screen.beepsPending; ++i) {
    os::displayBeep();
  }
  screen.clearsPending = screen.scrollsPending = screen.beepsPending = 0;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screen.columns; ++column) {
      const std::uint8_t byte = screenCell(screen, row, column);
      if (drawn.cells[row - 1][column - 1] != byte) {
        os::displayPut(row, column, byte);
        drawn.cells[row - 1][column - 1] = byte;
      }
    }
  }
  os::displayCursor(screen.row, screen.column);
}

}  // namespace

void clearConsole() {
  open();
  screenClear(screen);
  catchUp();
}

void writeConsoleText(const Text& text) {
  writeConsoleBytes(text.bytes(), text.length());
}

void writeConsoleBytes(const std::uint8_t* bytes, int count) {
  open();
  screenWrite(screen, bytes, count);
  catchUp();
}

void endConsoleLine() {
  open();
  screenLineEnd(screen);
  catchUp();
}

void writeConsoleLine(const Text& text) {
  open();
  screenWriteLine(screen, text.bytes(), text.length());
  catchUp();
}

void finishConsole() {
  if (!opened) {
    return;
  }
  if (haveDisplay) {
    os::displayClose(screen.row, screen.column);
    return;
  }
  const int used = screen.rowUsed[screen.row - 1];
  if (used > 0) {
    std::uint8_t lastRow[maxScreenColumns + 1];
    std::memcpy(lastRow, screen.cells[screen.row - 1], static_cast<std::size_t>(used));
    lastRow[used] = '\n';
    os::writeStandardError(lastRow, used + 1);
  }
}

const Screen& consoleScreen() {
  return screen;
}

void resetConsoleForTest() {
  opened = false;
}

}  // namespace tolvek
