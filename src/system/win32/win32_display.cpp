// SPDX-License-Identifier: MIT
// Win32 display: the console screen buffer through the console API. The 25
// rows start at the window's top row as it stood when the run began, as wide
// as the window was then; a buffer with fewer rows than that shows what
// fits, and the console decides which rows. Cells are written as UTF-16
// through the shared glyph table (Windows-1251 letters, PC pictures for
// control bytes) rather than by switching the console to code page 1251:
// that would change the console for the shell too, after the run, and would
// still depend on the console font having the code page. Without a console
// (output redirected, a service), or with one that no one sees, displayOpen
// says no and the console rows go to standard error in UTF-8, the one
// character set that holds them all.
#include "system/win32/win32_display.h"

#include <windows.h>

#include <string>

#include "system/display_charset.h"
#include "system/display_glyphs.h"
#include "system/os.h"
#include "system/statement_host.h"
#include "system/wide_text.h"

namespace tolvek::win32 {

namespace {

// `text` broken at blanks into rows, the first `first` characters wide and
// the others `width`; a word longer than its row is cut at the row's end
// (never between the two halves of a character beyond the first 65,536).
std::vector<std::wstring> brokenRows(const std::wstring& text, std::size_t first,
                                     std::size_t width) {
  std::vector<std::wstring> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    while (start < text.size() && text[start] == L' ') {
      ++start;
    }
    if (start == text.size()) {
      break;
    }
    std::size_t end = start + (rows.empty() ? first : width);
    if (end >= text.size()) {
      end = text.size();
    } else if (text[end] != L' ') {
      const std::size_t blank = text.rfind(L' ', end);
      if (blank != std::wstring::npos && blank > start) {
        end = blank;
      } else if (end - start > 1 && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) {
        --end;
      }
    }
    std::size_t last = end;
    while (last > start && text[last - 1] == L' ') {
      --last;
    }
    rows.push_back(text.substr(start, last - start));
    start = end;
  }
  return rows;
}

}  // namespace

std::vector<std::wstring> hintRows(const std::wstring& text, int columns) {
  const std::size_t width = columns < 1 ? 1 : static_cast<std::size_t>(columns);
  return brokenRows(text, width, width);
}

std::vector<std::wstring> lineRows(const std::wstring& line, int columns) {
  const std::size_t width = columns < 1 ? 1 : static_cast<std::size_t>(columns);
  if (line.size() <= width) {
    return {line};
  }
  const std::size_t lead = line.find_first_not_of(L' ');
  if (lead == std::wstring::npos) {
    return {std::wstring()};
  }
  const std::size_t indent = lead + 2;
  if (indent >= width) {
    return hintRows(line, columns);
  }
  std::vector<std::wstring> rows = brokenRows(line.substr(lead), width - lead, width - indent);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].insert(0, i == 0 ? lead : indent, L' ');
  }
  return rows;
}

}  // namespace tolvek::win32

namespace tolvek::os {
namespace {

HANDLE console = INVALID_HANDLE_VALUE;
SHORT topRow = 0;
SHORT leftColumn = 0;
int shownRows = 25;
int shownColumns = 80;
// The console's shape; the screen model above this layer keeps the same.
constexpr int screenRowsShown = 25;
constexpr WORD lightGreyOnBlack = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

// "Нажмите любую клавишу"
constexpr wchar_t keyPrompt[] =
    L"\u041D\u0430\u0436\u043C\u0438\u0442\u0435 \u043B\u044E\u0431\u0443\u044E "
    L"\u043A\u043B\u0430\u0432\u0438\u0448\u0443";

COORD cellAt(int row, int column) {
  return COORD{static_cast<SHORT>(leftColumn + column - 1), static_cast<SHORT>(topRow + row - 1)};
}

void blankRow(int row) {
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(shownColumns), cellAt(row, 1),
                                &done);
  ::FillConsoleOutputAttribute(console, lightGreyOnBlack, static_cast<DWORD>(shownColumns),
                               cellAt(row, 1), &done);
}

win32::ConsoleFacts facts;
win32::ClosingHintFacts closingHint;
std::string (*closingHintText)() = nullptr;

// user32 is loaded here, only when a decision needs it: imported, it would
// be loaded at every start, which costs more than a whole run of a small
// statement (some 28 ms and 5 MiB under Wine). Once loaded it stays, for
// the few moments left of the run.
template <typename Function>
Function user32Function(const char* name) {
  static const HMODULE user32 = ::LoadLibraryW(L"user32.dll");
  if (user32 == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(user32, name)));
}

bool interactiveStation() {
  using GetStation = HWINSTA(WINAPI*)();
  using GetInformation = BOOL(WINAPI*)(HANDLE, int, PVOID, DWORD, LPDWORD);
  const auto getStation = user32Function<GetStation>("GetProcessWindowStation");
  const auto getInformation = user32Function<GetInformation>("GetUserObjectInformationW");
  if (getStation == nullptr || getInformation == nullptr) {
    return false;
  }
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  HWINSTA station = getStation();
  return station != nullptr && getInformation(station, UOI_FLAGS, &flags, sizeof flags, &needed) &&
         (flags.dwFlags & WSF_VISIBLE) != 0;
}

bool consoleWindowVisible() {
  using IsVisible = BOOL(WINAPI*)(HWND);
  HWND window = ::GetConsoleWindow();
  if (window == nullptr) {
    return false;
  }
  const auto isVisible = user32Function<IsVisible>("IsWindowVisible");
  return isVisible != nullptr && isVisible(window) != 0;
}

bool isConsole(DWORD stream) {
  HANDLE handle = ::GetStdHandle(stream);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetConsoleMode(handle, &mode) != 0;
}

bool underWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

unsigned long consoleProcesses() {
  DWORD processes[4];
  return ::GetConsoleProcessList(processes, 4);
}

// The window's title. Explorer opens a console of the converter's own for
// a double click, a drag or Send to, titled with the .exe's full path; it
// is titled with what the program does instead, in the language of the
// messages. Set as the process starts, before main, since the statement
// mode comes to the display only at its end. A console shared with cmd or a
// script is theirs and keeps its title, and so does one that shows none of
// the converter's output.
// "tolvek_m — преобразование выписок"
constexpr wchar_t russianTitle[] =
    L"tolvek_m \u2014 \u043F\u0440\u0435\u043E\u0431\u0440\u0430\u0437\u043E\u0432\u0430\u043D"
    L"\u0438\u0435 \u0432\u044B\u043F\u0438\u0441\u043E\u043A";
constexpr wchar_t englishTitle[] = L"tolvek_m \u2014 converting statements";

bool titleOwnWindow() {
  if (consoleProcesses() != 1 || !(isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE))) {
    return false;
  }
  return ::SetConsoleTitleW(userLanguageIsRussian() ? russianTitle : englishTitle) != 0;
}

[[maybe_unused]] const bool titled = titleOwnWindow();

bool isModifierKey(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
         key == VK_NUMLOCK || key == VK_SCROLL || key == VK_LWIN || key == VK_RWIN;
}

void waitForKey() {
  HANDLE input =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) {
    return;
  }
  // Without processed input Ctrl+C is a key like any other, so it cannot
  // end the process and lose its exit status.
  DWORD mode = 0;
  const bool haveMode = ::GetConsoleMode(input, &mode) != 0;
  ::SetConsoleMode(input, 0);
  ::FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!::ReadConsoleInputW(input, &record, 1, &got) || got == 0) {
      break;
    }
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !isModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
      break;
    }
  }
  if (haveMode) {
    ::SetConsoleMode(input, mode);
  }
  ::CloseHandle(input);
}

// The prompt on row 25, which the text window never uses; in a smaller
// buffer, on the row after the text, the rows moving up for it when the
// cursor stands on the last one. Then a key; the prompt's row is given back.
// Returns the cursor's row, as the rows moved.
int keepUntilKey(int cursorRow, int cursorColumn) {
  int row = screenRowsShown;
  if (shownRows < screenRowsShown) {
    row = cursorColumn == 1 ? cursorRow : cursorRow + 1;
    if (row > shownRows) {
      displayScroll(shownRows, 1);
      --cursorRow;
      row = shownRows;
    }
  }
  const DWORD length = sizeof keyPrompt / sizeof keyPrompt[0] - 1;
  std::wstring savedText(static_cast<std::size_t>(shownColumns), L' ');
  std::basic_string<WORD> savedColours(static_cast<std::size_t>(shownColumns), lightGreyOnBlack);
  DWORD done = 0;
  ::ReadConsoleOutputCharacterW(console, savedText.data(), static_cast<DWORD>(shownColumns),
                                cellAt(row, 1), &done);
  ::ReadConsoleOutputAttribute(console, savedColours.data(), static_cast<DWORD>(shownColumns),
                               cellAt(row, 1), &done);
  blankRow(row);
  const int shown =
      length < static_cast<DWORD>(shownColumns) ? static_cast<int>(length) : shownColumns;
  ::WriteConsoleOutputCharacterW(console, keyPrompt, static_cast<DWORD>(shown), cellAt(row, 1),
                                 &done);
  ::SetConsoleCursorPosition(console, cellAt(row, shown < shownColumns ? shown + 1 : shown));
  waitForKey();
  ::WriteConsoleOutputCharacterW(console, savedText.data(), static_cast<DWORD>(shownColumns),
                                 cellAt(row, 1), &done);
  ::WriteConsoleOutputAttribute(console, savedColours.data(), static_cast<DWORD>(shownColumns),
                                cellAt(row, 1), &done);
  return cursorRow;
}

// The hint's rows from the row after the text, inside the text window (row
// 25 is the prompt's), which scrolls up for them as it does for text.
// Returns the row after them, where the cursor then stands in column 1.
int showClosingHint(int cursorRow, int cursorColumn) {
  const int lastRow = shownRows < screenRowsShown ? shownRows : screenRowsShown - 1;
  int row = cursorColumn == 1 ? cursorRow : cursorRow + 1;
  for (const std::wstring& text : win32::hintRows(wideOfUtf8(closingHintText()), shownColumns)) {
    if (row > lastRow) {
      displayScroll(lastRow, 1);
      row = lastRow;
    }
    blankRow(row);
    DWORD done = 0;
    ::WriteConsoleOutputCharacterW(console, text.data(), static_cast<DWORD>(text.size()),
                                   cellAt(row, 1), &done);
    ++row;
  }
  if (row > lastRow) {
    displayScroll(lastRow, 1);
    row = lastRow;
  }
  return row;
}

}  // namespace

void setClosingHint(int code, int location, std::string (*text)()) {
  closingHint.given = text != nullptr;
  closingHint.code = code;
  closingHint.location = location;
  closingHintText = text;
}

void displayFailed(int code, int location) {
  closingHint.failed = true;
  closingHint.failedCode = code;
  closingHint.failedLocation = location;
}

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
  facts.processes = consoleProcesses();
  facts.outputIsConsole = isConsole(STD_OUTPUT_HANDLE);
  facts.errorIsConsole = isConsole(STD_ERROR_HANDLE);
  facts.inputIsConsole = isConsole(STD_INPUT_HANDLE);
  facts.underWine = underWine();
  // The window is asked only when nothing else says the console is seen,
  // since asking it loads user32.
  if (!win32::consoleIsSeen(facts)) {
    facts.windowVisible = consoleWindowVisible();
  }
  if (!win32::consoleIsSeen(facts)) {
    ::CloseHandle(console);
    console = INVALID_HANDLE_VALUE;
    return false;
  }
  leftColumn = info.srWindow.Left;
  topRow = info.srWindow.Top;
  // Keep all 25 rows inside the buffer where it is tall enough; a smaller
  // buffer shows the rows the console picks for it.
  if (topRow + screenRowsShown > info.dwSize.Y) {
    topRow =
        static_cast<SHORT>(info.dwSize.Y > screenRowsShown ? info.dwSize.Y - screenRowsShown : 0);
  }
  *columns = info.srWindow.Right - info.srWindow.Left + 1;
  return true;
}

void displaySize(int* rows, int* columns) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (::GetConsoleScreenBufferInfo(console, &info)) {
    const int below = info.dwSize.Y - topRow;
    shownRows = below < screenRowsShown ? below : screenRowsShown;
    shownColumns = info.dwSize.X - leftColumn;
    shownRows = shownRows < 1 ? 1 : shownRows;
    shownColumns = shownColumns < 1 ? 1 : shownColumns;
  }
  *rows = shownRows;
  *columns = shownColumns;
}

void displayClear() {
  for (int row = 1; row <= shownRows; ++row) {
    blankRow(row);
  }
}

void displayPut(int row, int column, std::uint8_t byte) {
  const wchar_t glyph = static_cast<wchar_t>(displayGlyph(byte));
  DWORD done = 0;
  ::WriteConsoleOutputCharacterW(console, &glyph, 1, cellAt(row, column), &done);
  ::WriteConsoleOutputAttribute(console, &lightGreyOnBlack, 1, cellAt(row, column), &done);
}

void displayScroll(int rows, int count) {
  if (count >= rows) {
    for (int row = 1; row <= rows; ++row) {
      blankRow(row);
    }
    return;
  }
  // Rows count + 1 to `rows` move up onto rows 1 onwards; the rows they
  // leave are filled with blanks. The rows below are not part of it.
  const SMALL_RECT moving{leftColumn, static_cast<SHORT>(topRow + count),
                          static_cast<SHORT>(leftColumn + shownColumns - 1),
                          static_cast<SHORT>(topRow + rows - 1)};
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

void displayClose(int row, int column, bool textShown) {
  facts.processes = consoleProcesses();
  // The window and the window station are asked last, and only when
  // everything else says wait, since asking them loads user32.
  win32::ConsoleFacts hoped = facts;
  hoped.windowVisible = hoped.interactiveStation = true;
  if (win32::waitsForKeyAtEnd(hoped, textShown)) {
    if (!facts.underWine) {
      facts.windowVisible = consoleWindowVisible();
    }
    facts.interactiveStation = interactiveStation();
    if (win32::waitsForKeyAtEnd(facts, textShown)) {
      if (win32::showsClosingHint(closingHint, true)) {
        row = showClosingHint(row, column);
        column = 1;
      }
      row = keepUntilKey(row, column);
    }
  }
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

void holdOutcomes(const std::string& prompt) {
  // The display's rule, for lines on standard output: they were seen where
  // standard output is the console, which stands in for standard error.
  win32::ConsoleFacts outcomes;
  outcomes.processes = consoleProcesses();
  outcomes.errorIsConsole = isConsole(STD_OUTPUT_HANDLE);
  outcomes.outputIsConsole = outcomes.errorIsConsole;
  outcomes.inputIsConsole = isConsole(STD_INPUT_HANDLE);
  outcomes.underWine = underWine();
  // The window and the window station are asked last, as at the display's
  // end, since asking them loads user32.
  win32::ConsoleFacts hoped = outcomes;
  hoped.windowVisible = hoped.interactiveStation = true;
  if (!win32::waitsForKeyAtEnd(hoped, true)) {
    return;
  }
  if (!outcomes.underWine) {
    outcomes.windowVisible = consoleWindowVisible();
  }
  outcomes.interactiveStation = interactiveStation();
  if (!win32::waitsForKeyAtEnd(outcomes, true)) {
    return;
  }
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const std::wstring wide = wideOfUtf8(prompt);
  DWORD done = 0;
  ::WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
  waitForKey();
  ::WriteConsoleW(output, L"\r\n", 2, &done, nullptr);
}

// The outcome lines say what came of each statement and what its console
// held.
void statementConsole(const std::string&, const std::vector<std::uint8_t>&) {}
void statementOutcome(OutcomeKind, const std::string&, const std::string&) {}

void writeConsoleRows(const std::uint8_t* rows, int count) {
  static DisplayCharset utf8;
  static const bool built = (utf8Charset(utf8), true);
  (void)built;
  const std::string text = encodeConsoleRows(utf8, rows, count);
  writeStandardError(reinterpret_cast<const std::uint8_t*>(text.data()),
                     static_cast<int>(text.size()));
}

}  // namespace tolvek::os
