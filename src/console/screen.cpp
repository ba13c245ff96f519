// SPDX-License-Identifier: MIT
#include "console/screen.h"

#include <cstring>
#include <memory>
#include <new>

namespace tolvek {

namespace {

// The cells past rowUsed are blank whatever they hold: nothing to write.
void blankRow(Screen& screen, int row) {
  screen.rowUsed[row - 1] = 0;
}

// A row leaves the screen: one that held text goes to the row log, after
// the blank rows held back since the last one logged.
void logRow(Screen& screen, int row) {
  if (!screen.keepRowLog) {
    return;
  }
  const int used = screen.rowUsed[row - 1];
  if (used == 0) {
    if (screen.loggedSinceClear) {
      ++screen.blankRowsHeld;
    }
    return;
  }
  screen.rowLog.insert(screen.rowLog.end(), static_cast<std::size_t>(screen.blankRowsHeld), '\n');
  screen.blankRowsHeld = 0;
  const std::uint8_t* cells = screen.cells[row - 1];
  screen.rowLog.insert(screen.rowLog.end(), cells, cells + used);
  screen.rowLog.push_back('\n');
  screen.loggedSinceClear = true;
}

// Every row leaves, top to bottom; blank rows after the last one with text
// are dropped, and the next screen starts afresh.
void logAllRows(Screen& screen) {
  for (int row = 1; row <= screenRows; ++row) {
    logRow(screen, row);
  }
  screen.blankRowsHeld = 0;
  screen.loggedSinceClear = false;
}

void scrollWindow(Screen& screen) {
  logRow(screen, 1);
  for (int row = 1; row < windowRows; ++row) {
    std::memcpy(screen.cells[row - 1], screen.cells[row],
                static_cast<std::size_t>(screen.rowUsed[row]));
    screen.rowUsed[row - 1] = screen.rowUsed[row];
  }
  blankRow(screen, windowRows);
  if (screen.lastRow > 0 && screen.lastRow <= windowRows) {
    --screen.lastRow;
  }
  ++screen.scrollsPending;
}

void nextRow(Screen& screen) {
  screen.column = 1;
  if (screen.row < windowRows) {
    ++screen.row;
  } else {
    scrollWindow(screen);
  }
}

void putCell(Screen& screen, std::uint8_t byte) {
  std::uint8_t* cells = screen.cells[screen.row - 1];
  int& used = screen.rowUsed[screen.row - 1];
  if (used < screen.column) {
    // The blank cells between the row's text and this one come into the
    // stored part of the row.
    std::memset(cells + used, ' ', static_cast<std::size_t>(screen.column - 1 - used));
    used = screen.column;
  }
  cells[screen.column - 1] = byte;
  screen.lastRow = screen.row;
  screen.textShown = true;
  if (screen.column < screen.columns) {
    ++screen.column;
  } else {
    nextRow(screen);
  }
}

void right(Screen& screen) {
  if (screen.column < screen.columns) {
    ++screen.column;
  } else if (screen.row < windowRows) {
    ++screen.row;
    screen.column = 1;
  }
}

void left(Screen& screen) {
  if (screen.column > 1) {
    --screen.column;
  } else if (screen.row > 1) {
    --screen.row;
    screen.column = screen.columns;
  }
}

}  // namespace

void screenReset(Screen& screen, int columns) {
  if (columns < 1) {
    columns = 1;
  }
  if (columns > maxScreenColumns) {
    columns = maxScreenColumns;
  }
  // Every field as a new screen has it, so that none added later can be
  // left over from the screen before; then the width. Made in place and
  // default-initialised: value-initialised (construct_at), or made aside and
  // assigned, it would write all 12 KiB of cells, which a blank screen
  // leaves as they are, for every statement of a run in the statement mode.
  std::destroy_at(&screen);
  ::new (static_cast<void*>(&screen)) Screen;
  screen.columns = columns;
}

void screenClear(Screen& screen) {
  logAllRows(screen);
  for (int row = 1; row <= screenRows; ++row) {
    blankRow(screen, row);
  }
  screen.row = 1;
  screen.column = 1;
  screen.lastRow = 0;
  ++screen.clearsPending;
  screen.scrollsPending = 0;
}

void screenLineEnd(Screen& screen) {
  nextRow(screen);
}

void screenWrite(Screen& screen, const std::uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint8_t byte = bytes[i];
    switch (byte) {
      case 0x07:
        ++screen.beepsPending;
        break;
      case 0x09: {
        // Blanks up to the next stop of 9, 17, 25, ...; past the last stop
        // the blanks fill the row and the cursor wraps as after any byte.
        int blanks = 8 - (screen.column - 1) % 8;
        if (blanks > screen.columns - screen.column + 1) {
          blanks = screen.columns - screen.column + 1;
        }
        while (blanks-- > 0) {
          putCell(screen, ' ');
        }
        break;
      }
      case 0x0A:
      case 0x0D:
        nextRow(screen);
        break;
      case 0x0B:
        screen.row = 1;
        screen.column = 1;
        break;
      case 0x0C:
        screenClear(screen);
        break;
      case 0x1C:
        right(screen);
        break;
      case 0x1D:
        left(screen);
        break;
      case 0x1E:
        if (screen.row > 1) {
          --screen.row;
        }
        break;
      case 0x1F:
        if (screen.row < windowRows) {
          ++screen.row;
        }
        break;
      default:
        putCell(screen, byte);
        break;
    }
  }
}

void screenWriteLine(Screen& screen, const std::uint8_t* bytes, int count) {
  if (count <= screen.columns && screen.column + count - 1 > screen.columns) {
    nextRow(screen);
  }
  screenWrite(screen, bytes, count);
  nextRow(screen);
}

void screenLogRemainingRows(Screen& screen) {
  logAllRows(screen);
}

}  // namespace tolvek
