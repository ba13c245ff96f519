// SPDX-License-Identifier: MIT
// POSIX error numbers (errno) as the MS-DOS error numbers and device-failure
// kinds that the error table knows, for the operation they ended. Pure, so
// the unit tests check it as a table on the POSIX host.
#pragma once

#include <cerrno>

#include "system/host_errors.h"

namespace tolvek::posix {

constexpr os::ErrorMeaning meaningOf(os::Operation operation, int error) {
  using os::Operation;
  os::ErrorMeaning meaning;
  switch (error) {
    case ENOENT:
      // The backend says path not found instead when the folder part of the
      // name names no folder: a probe no table can make.
      meaning.dosError = dos::fileNotFound;
      break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      meaning.dosError = dos::pathNotFound;
      break;
    case EMFILE:
    case ENFILE:
      meaning.dosError = dos::tooManyOpenFiles;
      break;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      meaning.dosError = dos::accessDenied;
      break;
    case ENOMEM:
      meaning.dosError = dos::notEnoughMemory;
      break;
    case EXDEV:
      meaning.dosError = dos::notSameDevice;
      break;
    case EBADF:
      meaning.dosError = dos::invalidHandle;
      break;
    case EROFS:
      meaning.deviceKind = os::deviceKind::writeProtected;
      meaning.dosError = dos::accessDenied;
      break;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      meaning.deviceKind = os::deviceKind::notReady;
      break;
    case EIO:
      meaning.deviceKind =
          os::isReading(operation) ? os::deviceKind::readFault : os::deviceKind::writeFault;
      break;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      if (operation == Operation::write) {
        meaning.dosError = 0;  // the original host reported a full disk as a short write
      } else if (operation == Operation::create) {
        meaning.dosError = dos::accessDenied;  // no room for a new entry: access denied there
      }
      break;
    case EFBIG:
      if (operation == Operation::write) {
        meaning.dosError = 0;  // past the file-size limit: a full disk, so a short write
      }
      break;
    case EINTR:
      // Reads and writes ask again instead; Linux releases the descriptor
      // even when a signal interrupts its close.
      if (operation == Operation::close) {
        meaning.dosError = 0;
      }
      break;
    default:
      break;
  }
  return meaning;
}

}  // namespace tolvek::posix
