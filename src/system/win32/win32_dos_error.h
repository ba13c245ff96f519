// SPDX-License-Identifier: MIT
// Win32 errors as the MS-DOS error numbers the converter reports, for the
// backend's files (win32.cpp, win32_blocks.cpp): the one place where they
// meet the device-failure hook os::setDeviceFailureHook sets.
#pragma once

#include <windows.h>

#include <string>

#include "system/win32/win32_errors.h"

namespace tolvek::os {

// The one place where Win32 errors become MS-DOS error numbers, for the
// operation they ended, by the table in win32_errors.h; `path` is the name
// an open or a create was given, else empty. Parallel to dosError in
// posix.cpp: the one probe the table cannot make, whether the name's folder
// exists, comes first. A critical error goes to the device-failure hook,
// whose mark outranks the number returned beside it. 0 means the operation
// ends without an error after all: a full disk makes a write short, and a
// read has come to the end of the data.
int dosError(win32::Operation operation, DWORD error, const std::wstring& path = {});

}  // namespace tolvek::os
