// SPDX-License-Identifier: MIT
#include "system/win32/win32_security.h"

#include <aclapi.h>

namespace tolvek::os {
namespace {

template <typename Function>
Function advapiFunction(const char* name) {
  static const HMODULE advapi32 = ::LoadLibraryW(L"advapi32.dll");
  if (advapi32 == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(advapi32, name)));
}

}  // namespace

bool randomBytes(std::uint8_t* bytes, int count) {
  // RtlGenRandom, exported by this name.
  using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
  static const auto genRandom = advapiFunction<GenRandom>("SystemFunction036");
  return genRandom != nullptr && genRandom(bytes, static_cast<ULONG>(count)) != FALSE;
}

void copyAccessRules(HANDLE from, HANDLE to) {
  using GetInfo = DWORD(WINAPI*)(HANDLE, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID*, PSID*, PACL*,
                                 PACL*, PSECURITY_DESCRIPTOR*);
  using SetInfo =
      DWORD(WINAPI*)(HANDLE, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID, PSID, PACL, PACL);
  using GetControl = BOOL(WINAPI*)(PSECURITY_DESCRIPTOR, PSECURITY_DESCRIPTOR_CONTROL, LPDWORD);
  static const auto getInfo = advapiFunction<GetInfo>("GetSecurityInfo");
  static const auto setInfo = advapiFunction<SetInfo>("SetSecurityInfo");
  static const auto getControl = advapiFunction<GetControl>("GetSecurityDescriptorControl");
  if (getInfo == nullptr || setInfo == nullptr || getControl == nullptr) {
    return;
  }
  PACL rules = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (getInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &rules, nullptr,
              &descriptor) != ERROR_SUCCESS) {
    return;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  // A file that does not inherit its folder's rules keeps to its own; one
  // that does gets the folder's inherited rules beside its own explicit ones
  // (the inherited ones it had are the folder's, worked out again).
  if (rules != nullptr && getControl(descriptor, &control, &revision)) {
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
    (void)setInfo(to, SE_FILE_OBJECT, which, nullptr, nullptr, rules, nullptr);
  }
  ::LocalFree(descriptor);
}

}  // namespace tolvek::os
