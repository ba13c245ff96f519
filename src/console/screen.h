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
  std::uint8_t cells[screenRows][maxScreenColumns] = {};
  int rowUsed[screenRows] = {};  // cells written in each row since it was last blanked
  int row = 1;                   // cursor, from 1
  int column = 1;                // cursor, from 1

  // What happened since the display last caught up; the console drains it.
  int clearsPending = 0;
  int scrollsPending = 0;  // scrolls after the last clear
  int beepsPending = 0;

  // Rows the cursor left by a line end, a wrap or a clear, each as its
  // written bytes and a '\n': what a display without cursor control gets.
  bool keepRowLog = false;
  std::vector<std::uint8_t> rowLog;
};

// Sets the width (clamped to 1..maxScreenColumns) and blanks everything.
void screenReset(Screen& screen, int columns);

// All 25 rows blank, cursor at row 1, column 1. The cursor's row goes to the
// row log first, so that text cleared away still reaches standard error.
void screenClear(Screen& screen);

// Places bytes at the cursor, obeying the command bytes (07, 09, 0A, 0B, 0C,
// 0D, 1C to 1F); every other byte is shown as it is.
void screenWrite(Screen& screen, const std::uint8_t* bytes, int count);

// Cursor to column 1 of the next row, scrolling the text window from row 24.
void screenLineEnd(Screen& screen);

// A console line: the fit rule, the text, then a line end.
void screenWriteLine(Screen& screen, const std::uint8_t* bytes, int count);

// The cell at 1-based row and column.
inline std::uint8_t screenCell(const Screen& screen, int row, int column) {
  return screen.cells[row - 1][column - 1];
}

}  // namespace tolvek
