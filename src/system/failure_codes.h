// SPDX-License-Identifier: MIT
// Every failure code by name, in one place: those the converter raises by
// its own checks and those the error table gives for the host's errors and
// device failures. A failure report shows the number; the code names it.
#pragma once

namespace tolvek::failure {

// Raised by the converter's own checks.
inline constexpr int badArgument = 5;
inline constexpr int storeFull = 14;
inline constexpr int textTooLong = 15;
inline constexpr int slotNotOpen = 52;
inline constexpr int wrongDirection = 54;
inline constexpr int slotAlreadyOpen = 55;
inline constexpr int diskFull = 61;
inline constexpr int readPastEnd = 62;
inline constexpr int emptyName = 64;

// Given by the error table (system/error_table.h) for a host's error.
inline constexpr int notEnoughMemory = 7;
inline constexpr int systemError = 51;  // every MS-DOS number the table does not name
inline constexpr int fileNotFound = 53;
inline constexpr int tooManyOpenFiles = 67;
inline constexpr int notSameDevice = 74;
inline constexpr int accessDenied = 75;
inline constexpr int pathNotFound = 76;

// Given by the error table for a device failure's kind.
inline constexpr int outOfPaper = 27;
inline constexpr int deviceFault = 57;
inline constexpr int writeProtected = 70;
inline constexpr int driveNotReady = 71;
inline constexpr int dataFault = 72;

}  // namespace tolvek::failure
