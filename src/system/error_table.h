// The error table: MS-DOS error numbers and device-failure kinds to the
// converter's failure codes. The same on every host; each backend only has to
// name its host's errors as MS-DOS numbers or device-failure kinds.
#pragma once

namespace tolvek {

// MS-DOS error numbers the backends report.
namespace dos {
inline constexpr int fileNotFound = 2;
inline constexpr int pathNotFound = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
inline constexpr int invalidHandle = 6;
inline constexpr int notEnoughMemory = 8;
inline constexpr int invalidDrive = 15;
inline constexpr int currentDirectory = 16;
inline constexpr int notSameDevice = 17;
inline constexpr int noMoreFiles = 18;
// No MS-DOS number fits; the table gives 51 as for every unnamed number.
inline constexpr int unmapped = 1000;
}  // namespace dos

// The failure code for an MS-DOS error number (51 for any number not named).
int failureCodeForError(int dosError);

// The failure code for a device-failure kind; only its lowest four bits count.
int failureCodeForDeviceFailure(int kind);

}  // namespace tolvek
