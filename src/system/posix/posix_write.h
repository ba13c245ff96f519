// SPDX-License-Identifier: MIT
// The POSIX backend's writes to the standard streams and to the terminal:
// every byte handed to write(2), which a signal may interrupt and a stream
// may take in parts; whether all was taken, for the callers that can tell
// anyone (system/write_all.h).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "system/write_all.h"

namespace tolvek::os {

inline bool writeAllToDescriptor(int fd, const std::uint8_t* bytes, int count) {
  return writeAll(bytes, count, [fd](const std::uint8_t* at, int left) {
    for (;;) {
      const ssize_t put = ::write(fd, at, static_cast<std::size_t>(left));
      if (put >= 0 || errno != EINTR) {
        return static_cast<int>(put);
      }
    }
  });
}

}  // namespace tolvek::os
