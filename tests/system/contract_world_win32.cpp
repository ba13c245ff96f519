// SPDX-License-Identifier: MIT
// The contract world of the Win32 backend: a fresh folder under the
// temporary folder, the current one while a case runs. Read-only and hidden
// are file attributes; names are found in any letter case, and no link is
// made (Wine makes none for CreateSymbolicLinkW). Files are written and read
// beside whatever handles the backend holds on them, as far as their share
// modes let them: a statement the backend reads may be written over, and
// its draft, which it lets nobody else read, written into.
#include <windows.h>

#include <stdexcept>
#include <vector>

#include "contract_world.h"
#include "support/win32_files.h"
#include "system/win32/win32_guard.h"

namespace tolvek::contract {
namespace {

std::wstring folder;
std::wstring previous;
std::vector<HANDLE> held;     // handles another run holds its files by
HANDLE savedInput = nullptr;  // standard input while a file stands in for it
HANDLE inputFile = nullptr;
// A standard stream while a file or pipe stands in for it.
DWORD capturedStream = 0;
HANDLE savedStream = nullptr;
HANDLE captureWriter = nullptr;
HANDLE captureReader = nullptr;  // the file, or the pipe's reading end
bool capturedToPipe = false;

void fail(const std::string& what) {
  throw std::runtime_error("contract world: " + what);
}

// The names here are ASCII, so each byte is its own character.
std::wstring wide(const std::string& name) {
  return std::wstring(name.begin(), name.end());
}

}  // namespace

void reset() {
  clear();
  // A file of an earlier case may have left its index to a file of this one.
  os::forgetInputs();
  folder = testing_support::enterScratchFolder(L"tolvek-os-", &previous);
  if (folder.empty()) {
    fail("no scratch folder");
  }
}

void releaseHolds() {
  for (const HANDLE handle : held) {
    ::CloseHandle(handle);
  }
  held.clear();
}

void clear() {
  releaseHolds();
  if (inputFile != nullptr) {
    ::SetStdHandle(STD_INPUT_HANDLE, savedInput);
    ::CloseHandle(inputFile);
    inputFile = nullptr;
  }
  if (folder.empty()) {
    return;
  }
  ::SetCurrentDirectoryW(previous.c_str());
  testing_support::removeAll(folder);
  folder.clear();
}

void makeFile(const std::string& name, const std::string& bytes) {
  // Opened and then emptied, not created over: a hidden file (a draft) is
  // refused to a create that does not name its attributes.
  const HANDLE file = ::CreateFileW(wide(name).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    fail("cannot make " + name);
  }
  DWORD put = 0;
  const bool written =
      ::SetEndOfFile(file) &&
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
      put == bytes.size();
  ::CloseHandle(file);
  if (!written) {
    fail("cannot write " + name);
  }
}

void makeReadOnly(const std::string& name) {
  if (!::SetFileAttributesW(wide(name).c_str(), FILE_ATTRIBUTE_READONLY)) {
    fail("cannot make " + name + " read-only");
  }
}

void makeFolder(const std::string& name) {
  if (!::CreateDirectoryW(wide(name).c_str(), nullptr)) {
    fail("cannot make folder " + name);
  }
}

void holdAsAnotherRun(const std::string& name, bool writing) {
  // The share modes a run opens its input and its report with.
  const HANDLE handle = ::CreateFileW(wide(name).c_str(), writing ? GENERIC_WRITE : GENERIC_READ,
                                      writing ? 0 : FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    fail("cannot hold " + name);
  }
  held.push_back(handle);
}

void standardInputFrom(const std::string& name) {
  const HANDLE handle =
      ::CreateFileW(wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    fail("cannot open " + name);
  }
  if (inputFile == nullptr) {
    savedInput = ::GetStdHandle(STD_INPUT_HANDLE);
  } else {
    ::CloseHandle(inputFile);
  }
  inputFile = handle;
  ::SetStdHandle(STD_INPUT_HANDLE, handle);
}

std::optional<std::string> bytesOf(const std::string& name) {
  const HANDLE file = ::CreateFileW(wide(name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    return testing_support::readToEndAndClose(file);
  }
  // A file the backend lets nobody else read: its size alone tells, and only
  // that it is empty.
  WIN32_FILE_ATTRIBUTE_DATA held;
  if (::GetLastError() == ERROR_SHARING_VIOLATION &&
      ::GetFileAttributesExW(wide(name).c_str(), GetFileExInfoStandard, &held)) {
    if (held.nFileSizeHigh != 0 || held.nFileSizeLow != 0) {
      fail("cannot read " + name + ": it is held unreadable");
    }
    return std::string();
  }
  return std::nullopt;
}

HostRules hostRules() {
  HostRules rules;
  rules.namesIgnoreCase = true;
  return rules;
}

void makeLink(const std::string& name, const std::string&) {
  fail("no link on this host: " + name);
}

void makeHidden(const std::string& name) {
  if (!::SetFileAttributesW(wide(name).c_str(), FILE_ATTRIBUTE_HIDDEN)) {
    fail("cannot hide " + name);
  }
}

void captureStandardStream(bool error, bool pipe) {
  capturedStream = error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
  capturedToPipe = pipe;
  if (pipe) {
    if (!::CreatePipe(&captureReader, &captureWriter, nullptr, 1 << 16)) {
      fail("no pipe");
    }
  } else {
    wchar_t temp[MAX_PATH];
    wchar_t name[MAX_PATH];
    if (::GetTempPathW(MAX_PATH, temp) == 0 || ::GetTempFileNameW(temp, L"tvk", 0, name) == 0) {
      fail("no file for a standard stream");
    }
    captureWriter = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (captureWriter == INVALID_HANDLE_VALUE) {
      fail("no file for a standard stream");
    }
    captureReader = captureWriter;
  }
  savedStream = ::GetStdHandle(capturedStream);
  ::SetStdHandle(capturedStream, captureWriter);
}

std::string capturedOutput() {
  ::SetStdHandle(capturedStream, savedStream);
  if (capturedToPipe) {
    ::CloseHandle(captureWriter);  // the reader then sees the end
  } else {
    ::SetFilePointer(captureReader, 0, nullptr, FILE_BEGIN);
  }
  return testing_support::readToEndAndClose(captureReader);
}

}  // namespace tolvek::contract
