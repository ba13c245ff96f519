// SPDX-License-Identifier: MIT
// Holds a file open as another program would, until its standard input
// ends: `hold_file NAME writer` as a run from the settings file holds its
// report (for writing, shared with no one), `hold_file NAME reader` as a
// viewer holds a file it shows (for reading, shared with everyone). Says
// "held" on standard output once it holds the file, "not held" and exits
// with 1 when it cannot.
#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

void say(const char* text) {
  DWORD put = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &put,
              nullptr);
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
  if (count != 3) {
    say("usage: hold_file NAME writer|reader\n");
    return 2;
  }
  const bool writer = std::wcscmp(arguments[2], L"writer") == 0;
  const HANDLE held =
      ::CreateFileW(arguments[1], writer ? GENERIC_WRITE : GENERIC_READ,
                    writer ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    say("not held\n");
    return 1;
  }
  say("held\n");
  char ignored[256];
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof ignored, &got, nullptr) &&
         got > 0) {
  }
  ::CloseHandle(held);
  return 0;
}
