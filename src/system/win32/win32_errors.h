// SPDX-License-Identifier: MIT
// Win32 error numbers (GetLastError) as the MS-DOS error numbers and
// device-failure kinds that the error table knows, for the operation they
// ended. Pure numbers, no Windows header, so the mapping is tested as a
// table on every host.
#pragma once

#include "system/failure_codes.h"
#include "system/host_errors.h"

namespace tolvek::win32 {

inline constexpr unsigned long errorAccessDenied = 5;
inline constexpr unsigned long errorWriteProtect = 19;  // device-failure kind 0
inline constexpr unsigned long errorSharingViolation = 32;
inline constexpr unsigned long errorLockViolation = 33;
inline constexpr unsigned long errorWrongDisk = 34;  // device-failure kind 15
inline constexpr unsigned long errorHandleEof = 38;
inline constexpr unsigned long errorHandleDiskFull = 39;
inline constexpr unsigned long errorBrokenPipe = 109;
inline constexpr unsigned long errorDiskFull = 112;
inline constexpr unsigned long errorInvalidName = 123;
inline constexpr unsigned long errorBadPathname = 161;
inline constexpr unsigned long errorFilenameTooLong = 206;

// The file service the error ended, and what the error means: shared by
// every backend (system/host_errors.h).
using os::ErrorMeaning;
using os::Operation;

constexpr ErrorMeaning meaningOf(Operation operation, unsigned long error) {
  ErrorMeaning meaning;
  if (error >= 1 && error <= 18) {
    // Windows kept the MS-DOS numbers for these.
    meaning.dosError = static_cast<int>(error);
  } else if (error >= errorWriteProtect && error <= errorWrongDisk) {
    // So it did for the critical errors, 19 upwards in the order of the kinds.
    meaning.deviceKind = static_cast<int>(error - errorWriteProtect);
  } else if (error == errorInvalidName) {
    // A name with bytes Windows allows in no name is not found, like any
    // other name no file has; the backend says path not found instead when
    // the folder part names no folder, as for every name.
    meaning.dosError = dos::fileNotFound;
  } else if (error == errorBadPathname || error == errorFilenameTooLong) {
    meaning.dosError = dos::pathNotFound;
  } else if (error == errorDiskFull || error == errorHandleDiskFull) {
    // The original host reported a full disk during a write as a short
    // write. Elsewhere it is a directory with no room for the new entry,
    // which that host refused as access denied.
    meaning.dosError = operation == Operation::write ? 0 : dos::accessDenied;
  } else if ((error == errorHandleEof || error == errorBrokenPipe) &&
             operation == Operation::read) {
    // The other side has nothing more: the end of the data.
    meaning.dosError = 0;
  }
  return meaning;
}

// The failure code a run from the settings file gives for what stopped the
// statement mode holding or placing a report (statement_host.h): a
// read-only disk, a full one, another program holding the file, or else
// the runner may not write there.
constexpr int placeFailureOf(unsigned long error) {
  if (error == errorWriteProtect) {
    return failure::writeProtected;
  }
  if (error == errorDiskFull || error == errorHandleDiskFull) {
    return failure::diskFull;
  }
  if (error == errorSharingViolation || error == errorLockViolation) {
    return failure::systemError;
  }
  return failure::accessDenied;
}

}  // namespace tolvek::win32
