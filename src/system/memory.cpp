// SPDX-License-Identifier: MIT
// The memory service, the same for every host backend: the C library's
// allocator is all any of them has to ask.
#include <cstdlib>

#include "system/os.h"

namespace tolvek::os {

bool memoryAvailable(std::int32_t bytes) {
  void* block = std::malloc(static_cast<std::size_t>(bytes));
  if (block == nullptr) {
    return false;
  }
  std::free(block);
  return true;
}

}  // namespace tolvek::os
