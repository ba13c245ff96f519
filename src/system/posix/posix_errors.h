// SPDX-License-Identifier: MIT
// POSIX error numbers (errno) as the MS-DOS error numbers and device-failure
// kinds that the error table knows, for the operation they ended. Pure, so
// the unit tests check it as a table on the POSIX host.
#pragma once

#include <cerrno>

#include "system/error_table.h"
#include "system/host_errors.h"

namespace tolvek::posix {

// The errors that mean the same to every operation.
struct ErrnoMeaning {
  int error;
  os::ErrorMeaning meaning;
};

inline constexpr ErrnoMeaning errnoMeanings[] = {
    // The backend says path not found instead when the folder part of the
    // name names no folder, a probe no table can make.
    {ENOENT, {dos::fileNotFound, -1}},
    {ENOTDIR, {dos::pathNotFound, -1}},
    {ENAMETOOLONG, {dos::pathNotFound, -1}},
    {ELOOP, {dos::pathNotFound, -1}},
    {EMFILE, {dos::tooManyOpenFiles, -1}},
    {ENFILE, {dos::tooManyOpenFiles, -1}},
    {EACCES, {dos::accessDenied, -1}},
    {EPERM, {dos::accessDenied, -1}},
    {EISDIR, {dos::accessDenied, -1}},
    {ETXTBSY, {dos::accessDenied, -1}},
    {ENOMEM, {dos::notEnoughMemory, -1}},
    {EXDEV, {dos::notSameDevice, -1}},
    {EBADF, {dos::invalidHandle, -1}},
    // A read-only file system: the write-protected drive, and access denied
    // beside it.
    {EROFS, {dos::accessDenied, os::deviceKind::writeProtected}},
    // No such device, or no medium in it: the drive is not ready.
    {ENXIO, {dos::unmapped, os::deviceKind::notReady}},
    {ENODEV, {dos::unmapped, os::deviceKind::notReady}},
#ifdef ENOMEDIUM
    {ENOMEDIUM, {dos::unmapped, os::deviceKind::notReady}},
#endif
};

constexpr bool isFullDisk(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) {
    return true;
  }
#endif
  return error == ENOSPC;
}

constexpr os::ErrorMeaning meaningOf(os::Operation operation, int error) {
  using os::Operation;
  for (const ErrnoMeaning& row : errnoMeanings) {
    if (row.error == error) {
      return row.meaning;
    }
  }
  os::ErrorMeaning meaning;  // unmapped, no device failure
  if (error == EIO) {
    // The device failed while the data went in or out.
    meaning.deviceKind =
        os::isReading(operation) ? os::deviceKind::readFault : os::deviceKind::writeFault;
  } else if (isFullDisk(error) && operation == Operation::write) {
    meaning.dosError = 0;  // the original host reported a full disk as a short write
  } else if (isFullDisk(error) && operation == Operation::create) {
    meaning.dosError = dos::accessDenied;  // no room for a new entry: that host denied access
  } else if (isFullDisk(error) && operation == Operation::close) {
    // Data the system kept back found no room at the close (NFS, quotas).
    meaning.dosError = dos::diskFullAtClose;
  } else if (error == EFBIG && operation == Operation::write) {
    meaning.dosError = 0;  // past the file-size limit: a full disk to the writer
  } else if (error == EINTR && operation == Operation::close) {
    // Reads and writes ask again instead; Linux releases the descriptor even
    // when a signal interrupts its close.
    meaning.dosError = 0;
  }
  return meaning;
}

}  // namespace tolvek::posix
