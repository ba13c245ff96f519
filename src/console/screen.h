// SPDX-License-Identifier: MIT
// The text screen as a model of byte cells and a cursor: 25 rows, rows 1 to
// 24 the text window, as many columns as the display had at start. Pure
// logic; the console operations draw it on whatever display the host has.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvek {

inline constexpr int screenRows = 25;
inline constexpr int windowRows = 24;
inline constexpr int maxScreenColumns = 512;

struct Screen {
  int columns = 80;
  // Cells written in each row since it was last blanked: every cell of the
  // row past them is blank, whatever byte `cells` holds there.
  int rowUsed[screenRows] = {};
  int row = 1;             // cursor, from 1
  int column = 1;          // cursor, from 1
  int lastRow = 0;         // the row of the cell written last; 0: none since the clear
  bool textShown = false;  // a cell was written at all since the reset

  // What happened since the display last caught up; the console drains it.
  int clearsPending = 0;
  int scrollsPending = 0;  // scrolls after the last clear
  int beepsPending = 0;

  // The rows that left the screen (scrolled off the top, cleared away, or
  // handed over at the end by screenLogRemainingRows), for a display without
  // cursor control: each row that held text, as its written cells and a
  // '\n' (never a cell, since 0Ah is a command byte). Blank rows between two
  // rows with text stay as empty lines, so the rows keep their layout; blank
  // rows before the first or after the last row with text of a screen are
  // left out.
  bool keepRowLog = false;
  std::vector<std::uint8_t> rowLog;
  int blankRowsHeld = 0;  // blank rows that left after the last logged one
  bool loggedSinceClear = false;

  // Last, and stored only as far as each row's rowUsed: a blank screen is
  // made without writing them, and a screen that is never written to
  // leaves their pages untouched.
  std::uint8_t cells[screenRows][maxScreenColumns];
};

// Sets the width (clamped to 1..maxScreenColumns) and blanks everything.
void screenReset(Screen& screen, int columns);

// All 25 rows blank, cursor at row 1, column 1. The rows leave the screen
// first, so that text cleared away still reaches the row log.
void screenClear(Screen& screen);

// Places bytes at the cursor, obeying the command bytes (07, 09, 0A, 0B, 0C,
// 0D, 1C to 1F); every other byte is shown as it is.
void screenWrite(Screen& screen, const std::uint8_t* bytes, int count);

// Cursor to column 1 of the next row, scrolling the text window from row 24.
void screenLineEnd(Screen& screen);

// A console line: the fit rule, the text, then a line end.
void screenWriteLine(Screen& screen, const std::uint8_t* bytes, int count);

// At the end of the run: every row still on the screen goes to the row log,
// in order, as if cleared away; the screen itself stays as it is.
void screenLogRemainingRows(Screen& screen);

// The cell at 1-based row and column.
inline std::uint8_t screenCell(const Screen& screen, int row, int column) {
  return column <= screen.rowUsed[row - 1] ? screen.cells[row - 1][column - 1] : ' ';
}

}  // namespace tolvek
