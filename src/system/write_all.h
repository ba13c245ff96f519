// SPDX-License-Identifier: MIT
// The standard streams' writes of every host backend: bytes handed to the
// host's own write until all are taken. A stream that is closed or full
// takes what it can and the rest is let go; only the statement mode, which
// has standard error left to say so, asks whether all was taken.
#pragma once

#include <cstdint>

namespace tolvek::os {

// `writeSome(bytes, count)` is one host write of up to `count` bytes; it
// gives how many it took, 0 or less for none (an error: stop). True when
// every byte was taken.
template <typename WriteSome>
bool writeAll(const std::uint8_t* bytes, int count, WriteSome writeSome) {
  while (count > 0) {
    const int put = writeSome(bytes, count);
    if (put <= 0) {
      return false;
    }
    bytes += put;
    count -= put;
  }
  return true;
}

}  // namespace tolvek::os
