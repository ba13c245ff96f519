// The one upward door: any layer that meets a failure it cannot carry out
// calls failRun. This header includes nothing of ours but the location table,
// so the lowest layers can use it without an include cycle.
#pragma once

#include "console/locations.h"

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
