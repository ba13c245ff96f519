// SPDX-License-Identifier: MIT
// The store: one budget of 65,536 bytes shared by every text in existence and
// by the state and read block of every open file slot. Running out of it is
// failure 14 at the call site that asked.
#pragma once

#include <cstdint>

#include "failure/locations.h"

namespace tolvek {

inline constexpr std::int32_t storeSize = 65536;

// Takes `bytes` from the store, or ends the run with failure 14 at `where`
// when fewer are left. Zero bytes always succeed.
void storeTake(std::int32_t bytes, Location where);

// Whether `bytes` could be taken now; takes nothing. A step that knows how
// much it holds at most may skip the takes that cannot fail.
bool storeHasRoom(std::int32_t bytes);

// The whole store free, as in a fresh process; for a run inside the process,
// whose texts of the run before are gone with it (files/run_frame.h).
void resetStore();

// Gives back bytes taken earlier. Never fails.
void storeGive(std::int32_t bytes);

}  // namespace tolvek
