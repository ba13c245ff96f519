// Win32 display: the console screen buffer through the console API. The 25
// rows start at the window's top row as it stood when the run began, as wide
// as the window was then. Cells are written as UTF-16 through the shared
// glyph table (Windows-1251 letters, PC pictures for control bytes) rather than by switching the
// console to code page 1251: that would change the console for the shell too, after the run, and
// would still depend on the console font having the code page. Without a console (output
// redirected, a service) displayOpen says no and the console text goes to standard error.
#include <windows.h>

#include "system/display_glyphs.h"
#include "system/os.h"

namespace tolvek::os {
namespace {

HANDLE console = INVALID_HANDLE_VALUE;
SHORT topRow = 0;
SHORT leftColumn = 0;
int width = 80;
// The console's shape; the screen model above this layer keeps the same.
constexpr int screenRowsShown = 25;
constexpr int textWindowRows = 24;
constexpr WORD lightGreyOnBlack = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

COORD cellAt(int row, int column) {
  return COORD{static_cast<SHORT>(leftColumn + column - 1), static_cast<SHORT>(topRow + row - 1)};
}

void blankRow(int row) {
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(width), cellAt(row, 1), &done);
  ::FillConsoleOutputAttribute(console, lightGreyOnBlack, static_cast<DWORD>(width), cellAt(row, 1),
                               &done);
}

}  // namespace

bool displayOpen(int* columns) {
  // CONOUT$ is the console itself even when standard output is redirected,
  // so a redirection neither captures nor hides the console text.
  console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) {
    return false;
  }
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(console, &info)) {
    ::CloseHandle(console);
    console = INVALID_HANDLE_VALUE;
    return false;
  }
  width = info.srWindow.Right - info.srWindow.Left + 1;
  leftColumn = info.srWindow.Left;
  topRow = info.srWindow.Top;
  // Keep all 25 rows inside the buffer where it is tall enough; a smaller
  // buffer simply loses the rows past its end.
  if (topRow + screenRowsShown > info.dwSize.Y) {
    topRow =
        static_cast<SHORT>(info.dwSize.Y > screenRowsShown ? info.dwSize.Y - screenRowsShown : 0);
  }
  *columns = width;
  return true;
}

void displayClear() {
  for (int row = 1; row <= screenRowsShown; ++row) {
    blankRow(row);
  }
}

void displayPut(int row, int column, std::uint8_t byte) {
  const wchar_t glyph = static_cast<wchar_t>(displayGlyph(byte));
  DWORD done = 0;
  ::WriteConsoleOutputCharacterW(console, &glyph, 1, cellAt(row, column), &done);
  ::WriteConsoleOutputAttribute(console, &lightGreyOnBlack, 1, cellAt(row, column), &done);
}

void displayScroll() {
  // Rows 2 to 24 move up onto rows 1 to 23; the row they leave, 24, is
  // filled with blanks. Row 25 is not part of the moving window.
  const SMALL_RECT moving{leftColumn, static_cast<SHORT>(topRow + 1),
                          static_cast<SHORT>(leftColumn + width - 1),
                          static_cast<SHORT>(topRow + textWindowRows - 1)};
  CHAR_INFO blank;
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = lightGreyOnBlack;
  ::ScrollConsoleScreenBufferW(console, &moving, nullptr, cellAt(1, 1), &blank);
}

void displayCursor(int row, int column) {
  ::SetConsoleCursorPosition(console, cellAt(row, column));
}

void displayBeep() {
  // BEL through the console's own output processing sounds the console's
  // tone and moves nothing.
  DWORD done = 0;
  ::WriteConsoleW(console, L"\a", 1, &done, nullptr);
}

void displayClose(int row, int column) {
  displayCursor(row, column);
  if (column != 1) {
    // A line end through the console's own output processing, which also
    // scrolls the buffer when the cursor stands on its last row.
    DWORD done = 0;
    ::WriteConsoleW(console, L"\r\n", 2, &done, nullptr);
  }
  ::CloseHandle(console);
  console = INVALID_HANDLE_VALUE;
}

}  // namespace tolvek::os
