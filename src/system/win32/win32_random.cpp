// SPDX-License-Identifier: MIT
#include "system/win32/win32_random.h"

#include <windows.h>

namespace tolvek::os {

bool randomBytes(std::uint8_t* bytes, int count) {
  // RtlGenRandom, which advapi32 exports by this name.
  using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
  // Never freed, so the pointer taken from it stays valid; a failed load is kept too, and later
  // calls return false without another try.
  static const HMODULE advapi32 = ::LoadLibraryW(L"advapi32.dll");
  static const auto genRandom = advapi32 == nullptr
                                    ? nullptr
                                    : reinterpret_cast<GenRandom>(reinterpret_cast<void (*)()>(
                                          ::GetProcAddress(advapi32, "SystemFunction036")));
  // `count` must not be negative: the cast would turn -1 into 4294967295 bytes.
  return genRandom != nullptr && genRandom(bytes, static_cast<ULONG>(count)) != FALSE;
}

}  // namespace tolvek::os
