// SPDX-License-Identifier: MIT
#include "system/error_table.h"

#include "system/failure_codes.h"

namespace tolvek {

namespace {

// The MS-DOS numbers the converter names; every other number gives 51.
struct ErrorCode {
  int dosError;
  int code;
};
constexpr ErrorCode errorCodes[] = {
    {dos::fileNotFound, failure::fileNotFound},
    {dos::invalidDrive, failure::fileNotFound},
    {dos::noMoreFiles, failure::fileNotFound},
    {dos::pathNotFound, failure::pathNotFound},
    {dos::tooManyOpenFiles, failure::tooManyOpenFiles},
    {dos::accessDenied, failure::accessDenied},
    {dos::currentDirectory, failure::accessDenied},
    {dos::notEnoughMemory, failure::notEnoughMemory},
    {dos::notSameDevice, failure::notSameDevice},
    {dos::diskFullAtClose, failure::diskFull},
};

}  // namespace

int failureCodeForError(int dosError) {
  for (const ErrorCode& entry : errorCodes) {
    if (entry.dosError == dosError) {
      return entry.code;
    }
  }
  return failure::systemError;
}

int failureCodeForDeviceFailure(int kind) {
  using namespace failure;
  static constexpr int codes[16] = {
      writeProtected, deviceFault, driveNotReady, systemError, dataFault, systemError,
      dataFault,      dataFault,   dataFault,     outOfPaper,  dataFault, dataFault,
      deviceFault,    systemError, systemError,   systemError,
  };
  return codes[kind & 0x0F];
}

}  // namespace tolvek
