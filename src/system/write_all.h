// SPDX-License-Identifier: MIT
// The standard streams' writes of every host backend: bytes handed to the
// host's own write until all are taken. Nothing is reported: a stream that
// is closed or full takes what it can and the rest is let go, since the run
// has no other way left to show it.
#pragma once

#include <cstdint>

namespace tolvek::os {

// `writeSome(bytes, count)` is one host write of up to `count` bytes; it
// gives how many it took, 0 or less for none (an error: stop).
template <typename WriteSome>
void writeAll(const std::uint8_t* bytes, int count, WriteSome writeSome) {
  while (count > 0) {
    const int put = writeSome(bytes, count);
    if (put <= 0) {
      return;
    }
    bytes += put;
    count -= put;
  }
}

}  // namespace tolvek::os
