// SPDX-License-Identifier: MIT
// The failure leaf: any layer that meets a failure it cannot carry out calls
// failRun. It is declared here, below every layer that calls it, and defined
// in files/ending.cpp, where the slots can be closed and the report drawn; so
// the call goes up at link time only, never through an include.
#pragma once

#include "failure/locations.h"

namespace tolvek {

// Failure codes the converter raises by its own checks. Codes that come from
// the operating system go through the error table (system/error_table.h).
namespace failure {
inline constexpr int badArgument = 5;
inline constexpr int storeFull = 14;
inline constexpr int textTooLong = 15;
inline constexpr int slotNotOpen = 52;
inline constexpr int wrongDirection = 54;
inline constexpr int slotAlreadyOpen = 55;
inline constexpr int diskFull = 61;
inline constexpr int readPastEnd = 62;
inline constexpr int emptyName = 64;
}  // namespace failure

// Writes the failure report (code and location) on the console and ends the
// run through normalEnd with the code as exit status. Never returns.
[[noreturn]] void failRun(int code, Location where);

}  // namespace tolvek
