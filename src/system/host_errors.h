// SPDX-License-Identifier: MIT
// What a host error means to the converter, the same for every backend: the
// file service it ended, and the MS-DOS error number and device-failure kind
// it stands for. Each backend maps its host's errors in a pure table of its
// own (posix_errors.h, win32_errors.h) that the unit tests check row by row,
// and hands the meaning on through dosNumberOf.
#pragma once

#include "system/error_table.h"
#include "system/os.h"

namespace tolvek::os {

// The file service a host error ended: the same error can mean something
// else to another service (a full disk to a write, the end of the data to a
// read).
enum class Operation {
  open,
  create,
  openDeviceForReading,
  openDeviceForWriting,
  read,
  write,
  close,
};

// Which way the data was going when the device failed: while opening or
// reading it was being read; while creating, writing or closing (a close can
// still flush written data) written.
constexpr bool isReading(Operation operation) {
  return operation == Operation::open || operation == Operation::openDeviceForReading ||
         operation == Operation::read;
}

// Device-failure kinds, named as the original host's critical-error codes.
namespace deviceKind {
inline constexpr int writeProtected = 0;
inline constexpr int notReady = 2;
inline constexpr int writeFault = 10;
inline constexpr int readFault = 11;
}  // namespace deviceKind

// What one host error means: an MS-DOS error number (0: no error after all),
// and a device-failure kind (or -1) to be reported through the hook first.
struct ErrorMeaning {
  int dosError = dos::unmapped;
  int deviceKind = -1;
};

// Reports the meaning's device failure to `hook` (when there is one of
// each), whose mark then outranks the number returned beside it, and gives
// the MS-DOS error number.
inline int dosNumberOf(const ErrorMeaning& meaning, DeviceFailureHook hook) {
  if (meaning.deviceKind >= 0 && hook != nullptr) {
    hook(meaning.deviceKind);
  }
  return meaning.dosError;
}

}  // namespace tolvek::os
