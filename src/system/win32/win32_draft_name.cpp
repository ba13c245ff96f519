// SPDX-License-Identifier: MIT
// Names for the statement mode's drafts (win32_draft_name.h), from random
// bytes (win32_random.h).
#include "system/win32/win32_draft_name.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "system/win32/win32_random.h"

namespace tolvek::os {
namespace {

// Random bytes drawn from the system a few names' worth at a time, each
// byte handed out once and then forgotten.
bool takeRandom(std::uint8_t* bytes, int count) {
  static std::uint8_t pool[64];
  static int left = 0;
  if (left < count) {
    if (!randomBytes(pool, sizeof pool)) {
      return false;
    }
    left = sizeof pool;
  }
  left -= count;
  std::memcpy(bytes, pool + left, static_cast<std::size_t>(count));
  std::memset(pool + left, 0, static_cast<std::size_t>(count));
  return true;
}

}  // namespace

std::string freshDraftName() {
  std::uint8_t random[8] = {};
  if (!takeRandom(random, sizeof random)) {
    // No random source: the time and the process still make a name that
    // the exclusive create checks.
    LARGE_INTEGER now = {};
    ::QueryPerformanceCounter(&now);
    const std::uint64_t mixed = static_cast<std::uint64_t>(now.QuadPart) ^
                                (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 40) ^
                                ::GetTickCount64();
    std::memcpy(random, &mixed, sizeof random);
  }
  static const char hex[] = "0123456789abcdef";
  std::string name = ".tolvek_m-unfinished-report-";
  for (const std::uint8_t byte : random) {
    name += hex[byte >> 4];
    name += hex[byte & 15];
  }
  return name;
}

}  // namespace tolvek::os
