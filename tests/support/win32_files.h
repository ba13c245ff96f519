// SPDX-License-Identifier: MIT
// Files for the tests of the Win32 backend, through the plain calls: a
// scratch folder made and removed whole, and a file's bytes written and
// read beside whatever handles the backend holds on it.
#pragma once

#include <windows.h>

#include <string>

namespace tolvek::testing_support {

// A new folder under the temporary folder, made the current one; `previous`
// gets the current one it replaces. Empty when it cannot be made.
inline std::wstring enterScratchFolder(const wchar_t* prefix, std::wstring* previous) {
  wchar_t temp[MAX_PATH];
  wchar_t current[MAX_PATH];
  if (::GetTempPathW(MAX_PATH, temp) == 0 || ::GetCurrentDirectoryW(MAX_PATH, current) == 0) {
    return std::wstring();
  }
  *previous = current;
  const std::wstring folder = std::wstring(temp) + prefix +
                              std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(::GetTickCount64());
  if (!::CreateDirectoryW(folder.c_str(), nullptr) || !::SetCurrentDirectoryW(folder.c_str())) {
    return std::wstring();
  }
  return folder;
}

// The folder and everything in it, read-only and hidden files too.
inline void removeAll(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring entry = found.cFileName;
      if (entry == L"." || entry == L"..") {
        continue;
      }
      const std::wstring inner = path + L"\\" + entry;
      ::SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        removeAll(inner);
      } else {
        ::DeleteFileW(inner.c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(path.c_str());
}

// Every byte from where the handle stands to the end; the handle is closed.
inline std::string readToEndAndClose(HANDLE file) {
  std::string bytes;
  char block[4096];
  DWORD got = 0;
  while (::ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) {
    bytes.append(block, got);
  }
  ::CloseHandle(file);
  return bytes;
}

// The file's bytes, sharing it with every other handle; "(none)" when it
// cannot be opened.
inline std::string readFile(const wchar_t* name) {
  const HANDLE file =
      ::CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return "(none)";
  }
  return readToEndAndClose(file);
}

}  // namespace tolvek::testing_support
