// SPDX-License-Identifier: MIT
// Win32 errors as MS-DOS error numbers (win32_dos_error.h), and the
// device-failure hook they go to.
#include "system/win32/win32_dos_error.h"

#include "system/error_table.h"
#include "system/os.h"

namespace tolvek::os {
namespace {

DeviceFailureHook deviceFailureHook = nullptr;

bool folderOfExists(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/:");
  if (separator == std::wstring::npos) {
    return true;
  }
  const std::wstring folder = path.substr(0, separator + 1);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

int dosError(win32::Operation operation, DWORD error, const std::wstring& path) {
  if (error == win32::errorInvalidName && !path.empty() && !folderOfExists(path)) {
    return dos::pathNotFound;
  }
  return dosNumberOf(win32::meaningOf(operation, error), deviceFailureHook);
}

void setDeviceFailureHook(DeviceFailureHook hook) {
  deviceFailureHook = hook;
  // Never let Windows ask the user about a failing drive or a missing
  // diskette: the call fails at once with its critical error, which the
  // hook then answers. The answer is "ignore, never ask" on this host.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

}  // namespace tolvek::os
