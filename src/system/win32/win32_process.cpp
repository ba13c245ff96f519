// SPDX-License-Identifier: MIT
// Win32 backend of the process's services (os.h): its start, the Windows
// version, the standard streams' writes and its exit.
#include <windows.h>

#include "system/os.h"
#include "system/win32/win32_write.h"

namespace tolvek::os {
namespace {

// The oldest Windows this image runs on: MinGW-w64's thread run-time, linked
// in, calls GetTickCount64, which came with Windows Vista (6.0). A real older
// Windows refuses to load the image before this check could run; Wine set to
// report an older version loads it, and is refused here.
constexpr DWORD oldestMajor = 6;
constexpr DWORD oldestMinor = 0;

int versionAsked() {
  // GetVersionExW reports an older Windows to programs without a manifest;
  // ntdll's RtlGetVersion tells the truth.
  using RtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  const FARPROC found = ntdll != nullptr ? ::GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  if (found == nullptr ||
      reinterpret_cast<RtlGetVersion>(reinterpret_cast<void (*)()>(found))(&info) != 0) {
    if (!::GetVersionExW(&info)) {
      return 0;
    }
  }
  if (info.dwMajorVersion < oldestMajor ||
      (info.dwMajorVersion == oldestMajor && info.dwMinorVersion < oldestMinor)) {
    // Too old for this build: counts as the first version, which the start-up
    // check refuses.
    return 1;
  }
  return static_cast<int>(info.dwMajorVersion);
}

}  // namespace

void prepareProcess() {
  // Nothing to do here: a file never takes the place of a closed standard
  // handle, and a refused write already comes back as an error.
}

int majorVersion() {
  // Asked once: the statement mode's every run checks it.
  static const int major = versionAsked();
  return major;
}

// None at all when the process has no such stream.
void writeStandardOutput(const std::uint8_t* bytes, int count) {
  writeAllToHandle(::GetStdHandle(STD_OUTPUT_HANDLE), bytes, count);
}

void writeStandardError(const std::uint8_t* bytes, int count) {
  writeAllToHandle(::GetStdHandle(STD_ERROR_HANDLE), bytes, count);
}

void exitProcess(int status) {
  ::ExitProcess(static_cast<UINT>(status));
}

}  // namespace tolvek::os
