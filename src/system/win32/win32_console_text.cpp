// SPDX-License-Identifier: MIT
// Win32 side of the statement mode's words to the user (statement_host.h):
// the user's language, text in the console's characters, and the outcome
// lines on the standard streams, in a console by its wide-character calls
// whatever its code page.
#include <windows.h>

#include <string>
#include <vector>

#include "system/display_charset.h"
#include "system/statement_host.h"
#include "system/wide_text.h"
#include "system/win32/win32_display.h"
#include "system/win32/win32_write.h"

namespace tolvek::os {
namespace {

bool writeConsole(HANDLE console, const std::wstring& text) {
  DWORD done = 0;
  return text.empty() ||
         (::WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) &&
          done == text.size());
}

// The window's width in columns when the converter alone is attached to
// the console (Explorer opened it for a drag, Send to or a double click),
// else 0. A console shared with cmd or a script is the user's: each line
// stays whole there as written, for the console to wrap (and to rewrap
// when the window is resized) and to copy as the one line it is.
int ownWindowColumns(HANDLE console) {
  DWORD processes[2];
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (::GetConsoleProcessList(processes, 2) != 1 || !::GetConsoleScreenBufferInfo(console, &info)) {
    return 0;
  }
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// `text` in a window `columns` wide, each line broken at blanks
// (win32::lineRows) rather than where the console would cut it mid-word.
bool writeBroken(HANDLE console, const std::wstring& text, int columns) {
  std::wstring pending;
  bool written = true;
  const auto flush = [&] {
    written = writeConsole(console, pending) && written;
    pending.clear();
  };
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t newline = text.find(L'\n', start);
    const std::size_t end = newline == std::wstring::npos ? text.size() : newline;
    const std::vector<std::wstring> rows =
        win32::lineRows(text.substr(start, end - start), columns);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      pending += rows[i];
      if (i + 1 == rows.size() && newline == std::wstring::npos) {
        break;
      }
      // A row as wide as the window may have taken the cursor to the next
      // row already, as a console wraps there; a line end would then leave
      // a blank row.
      if (rows[i].size() >= static_cast<std::size_t>(columns)) {
        flush();
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (::GetConsoleScreenBufferInfo(console, &info) && info.dwCursorPosition.X == 0) {
          continue;
        }
      }
      pending += L'\n';
    }
    start = end + 1;
  }
  flush();
  return written;
}

bool writeTo(HANDLE handle, bool console, const std::string& text) {
  if (console) {
    // The characters themselves, whatever the console's code page.
    const std::wstring wide = wideOfUtf8(text);
    const int columns = ownWindowColumns(handle);
    return columns > 0 ? writeBroken(handle, wide, columns) : writeConsole(handle, wide);
  }
  return writeAllToHandle(handle, reinterpret_cast<const std::uint8_t*>(text.data()),
                          static_cast<int>(text.size()));
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// Whether a standard stream's handle is a console, looked at once per
// handle: a statement's outcome line then costs its write and the ask for
// the handle, which a host of the converter may put another in place of.
bool streamIsConsole(bool toError, HANDLE handle) {
  static HANDLE seen[2] = {nullptr, nullptr};
  static bool console[2] = {false, false};
  const int stream = toError ? 1 : 0;
  if (handle != seen[stream] || handle == nullptr) {
    console[stream] = isConsole(handle);
    seen[stream] = handle;
  }
  return console[stream];
}

}  // namespace

bool userLanguageIsRussian() {
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_RUSSIAN;
}

bool canShowCyrillic() {
  return true;
}

std::string userText(const std::string& windows1251) {
  static DisplayCharset utf8;
  static const bool built = (utf8Charset(utf8), true);
  (void)built;
  return encodeConsoleRows(utf8, reinterpret_cast<const std::uint8_t*>(windows1251.data()),
                           static_cast<int>(windows1251.size()));
}

bool outputIsTerminal() {
  return streamIsConsole(false, ::GetStdHandle(STD_OUTPUT_HANDLE));
}

bool writeText(bool toError, const std::string& text) {
  const HANDLE handle = ::GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  return writeTo(handle, streamIsConsole(toError, handle), text);
}

}  // namespace tolvek::os
