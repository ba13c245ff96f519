// SPDX-License-Identifier: MIT
#include "system/win32/win32_guard.h"

namespace tolvek::os {
namespace {

// The inputs of this run, open or closed, as the files they are. A closed
// input's index may have gone to a new file meanwhile; refusing that file
// too is the safe side.
struct InputFile {
  DWORD volume = 0;  // 0: not known
  ULONGLONG index = 0;
};
constexpr int maxInputs = 8;  // the converter opens three at most
InputFile inputs[maxInputs];
int inputCount = 0;
bool inputUnknown = false;

InputFile identitySeen(const BY_HANDLE_FILE_INFORMATION& information) {
  InputFile identity;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index =
      (static_cast<ULONGLONG>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return identity;
}

bool identityOf(HANDLE file, InputFile* identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (::GetFileInformationByHandle(file, &information)) {
    *identity = identitySeen(information);
    return true;
  }
  // Wine cannot tell the volume of a handle it made from a host file (the
  // standard input a shell redirected), and so gives no information at all;
  // the file's own identifier it still gives, and the volume as 0.
  FILE_ID_INFO id;
  if (!::GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id)) {
    return false;
  }
  ULONGLONG index = 0;
  for (int i = 7; i >= 0; --i) {
    index = (index << 8) | id.FileId.Identifier[i];
  }
  identity->volume = static_cast<DWORD>(id.VolumeSerialNumber);
  identity->index = index;
  return true;
}

// The same file, where a volume not known matches any: at worst a report
// on another volume is refused.
bool sameFile(const InputFile& a, const InputFile& b) {
  return a.index == b.index && (a.volume == b.volume || a.volume == 0 || b.volume == 0);
}

}  // namespace

void rememberInput(HANDLE file) {
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    return;  // a console or a pipe: no file a report could name
  }
  InputFile identity;
  if (inputCount == maxInputs || !identityOf(file, &identity)) {
    inputUnknown = true;
    return;
  }
  inputs[inputCount++] = identity;
}

void rememberInputSeen(const BY_HANDLE_FILE_INFORMATION& seen) {
  if (inputCount == maxInputs) {
    inputUnknown = true;
    return;
  }
  inputs[inputCount++] = identitySeen(seen);
}

bool mayBeReport(HANDLE file) {
  InputFile opened;
  if (inputUnknown || !identityOf(file, &opened)) {
    return false;
  }
  for (int i = 0; i < inputCount; ++i) {
    if (sameFile(inputs[i], opened)) {
      return false;
    }
  }
  return true;
}

void forgetInputs() {
  inputCount = 0;
  inputUnknown = false;
}

}  // namespace tolvek::os
