// SPDX-License-Identifier: MIT
#include "system/error_table.h"

namespace tolvek {

namespace {

// The MS-DOS numbers the converter names; every other number gives 51.
struct ErrorCode {
  int dosError;
  int code;
};
constexpr ErrorCode errorCodes[] = {
    {dos::fileNotFound, 53},     {dos::invalidDrive, 53},     {dos::noMoreFiles, 53},
    {dos::pathNotFound, 76},     {dos::tooManyOpenFiles, 67}, {dos::accessDenied, 75},
    {dos::currentDirectory, 75}, {dos::notEnoughMemory, 7},   {dos::notSameDevice, 74},
};

}  // namespace

int failureCodeForError(int dosError) {
  for (const ErrorCode& entry : errorCodes) {
    if (entry.dosError == dosError) {
      return entry.code;
    }
  }
  return 51;
}

int failureCodeForDeviceFailure(int kind) {
  static constexpr int codes[16] = {70, 57, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51};
  return codes[kind & 0x0F];
}

}  // namespace tolvek
