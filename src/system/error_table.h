// SPDX-License-Identifier: MIT
// The error table: MS-DOS error numbers and device-failure kinds to the
// converter's failure codes. The same on every host; each backend only has to
// name its host's errors as MS-DOS numbers or device-failure kinds.
#pragma once

namespace tolvek {

// MS-DOS error numbers the backends report.
namespace dos {
enum : int {
  fileNotFound = 2,
  pathNotFound = 3,
  tooManyOpenFiles = 4,
  accessDenied = 5,
  invalidHandle = 6,
  notEnoughMemory = 8,
  invalidDrive = 15,
  currentDirectory = 16,
  notSameDevice = 17,
  noMoreFiles = 18,
  // Another program holds the file in a way that excludes this open.
  sharingViolation = 32,
  // No MS-DOS number fits; the table gives 51 as for every unnamed number.
  unmapped = 1000,
  // The bytes a file written in large blocks still kept found no room when
  // it was closed: the full disk a write reports by taking fewer bytes,
  // which a close has no count to say.
  diskFullAtClose = 1001,
};
}  // namespace dos

// The failure code for an MS-DOS error number (51 for any number not named).
int failureCodeForError(int dosError);

// The failure code for a device-failure kind; only its lowest four bits count.
int failureCodeForDeviceFailure(int kind);

}  // namespace tolvek
