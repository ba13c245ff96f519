// SPDX-License-Identifier: MIT
// The Win32 backend's writes to the standard streams: every byte handed to
// WriteFile, which a pipe may take in parts; whether all was taken, for the
// callers that can tell anyone (system/write_all.h). Parallel to
// posix/posix_write.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "system/write_all.h"

namespace tolvek::os {

// False also when the process has no such stream.
inline bool writeAllToHandle(HANDLE handle, const std::uint8_t* bytes, int count) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  return writeAll(bytes, count, [handle](const std::uint8_t* at, int left) {
    DWORD put = 0;
    return ::WriteFile(handle, at, static_cast<DWORD>(left), &put, nullptr) ? static_cast<int>(put)
                                                                            : 0;
  });
}

}  // namespace tolvek::os
