// SPDX-License-Identifier: MIT
// The store: one budget of 65,536 bytes shared by the texts of the step in
// progress (the arena), the few texts kept across lines (held texts) and the
// state and read block of every open file slot. Running out of it is
// failure 14 at the call site that asked.
#pragma once

#include <cstdint>

#include "failure/locations.h"

namespace tolvek {

inline constexpr std::int32_t storeSize = 65536;

// Counts `bytes` as taken, or ends the run with failure 14 at `where` when
// fewer are left. Zero bytes always succeed. For the slots and held texts.
void storeTake(std::int32_t bytes, Location where);

// Gives back bytes counted by storeTake. Never fails.
void storeGive(std::int32_t bytes);

// Room for `bytes` (1 or more) at the arena's top, which moves up past it;
// ends the run with 14 at `where` when the store has fewer left. The bytes
// stay in place until the arena is rewound below them.
std::uint8_t* arenaTake(std::int32_t bytes, Location where);

// A height of the arena's top, to rewind to.
struct ArenaMark {
  std::int32_t top;
};

ArenaMark arenaMark();

// Drops every text made since `mark`: their bytes are free for the next.
void rewindArena(ArenaMark mark);

// The whole store free, as in a fresh process: the arena's top at 0 and no
// bytes counted. For a run inside the process, whose texts and slots of the
// run before are gone with it (control/run_frame.h).
void resetStore();

}  // namespace tolvek
