#include "system/error_table.h"

namespace tolvek {

int failureCodeForError(int dosError) {
  switch (dosError) {
    case dos::fileNotFound:
    case dos::invalidDrive:
    case dos::noMoreFiles:
      return 53;
    case dos::pathNotFound:
      return 76;
    case dos::tooManyOpenFiles:
      return 67;
    case dos::accessDenied:
    case dos::currentDirectory:
      return 75;
    case dos::notEnoughMemory:
      return 7;
    case dos::notSameDevice:
      return 74;
    default:
      return 51;
  }
}

int failureCodeForDeviceFailure(int kind) {
  static constexpr int codes[16] = {70, 57, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51};
  return codes[kind & 0x0F];
}

}  // namespace tolvek
