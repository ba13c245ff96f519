// SPDX-License-Identifier: MIT
// Whole runs on the fake backend: a fresh start for the fake system and for
// the converter's process state, and a run from the start-up checks to the
// end of the process.
#pragma once

#include <cstdint>

#include "fake/fake_os.h"

namespace tolvek::fake {

// A fresh world with no files, and fresh converter state (file table,
// console, device-failure mark), so that each test starts a run from nothing.
void resetWorld();

// Runs the whole converter (start-up checks, then the run) as a run inside
// the process and gives the exit status it ended with: waitForEverStatus
// when a read waited for ever (World::waitsOnDevice). Throws when the
// converter returned without ending.
int runWholeConverter();

// Runs `piece`, converter code that may end the run, as a run inside the
// process and gives the exit status the end asked for, or -1 when the piece
// returned. The end jumps over the piece's own frames, so they may hold no
// object with a destructor.
int exitStatusOfPiece(void (*piece)());

// The most a run's end may leave in the store, for the next fresh start to
// give back as a process leaves its memory: counted, its held texts (the
// two names, a line each, and the phone label); at the arena's top, the
// line in hand and what one line's step makes (the page header's 243
// bytes). More is room a slot or a finished step kept.
inline constexpr std::int32_t heldRoomARunsEndMayLeave = 2 * 255 + 22;
inline constexpr std::int32_t arenaRoomARunsEndMayLeave = 255 + 243;

// Whether the store, `before` bytes in use when the run began, holds no
// more than its end may leave, in the arena and in its counts.
bool runLeftOnlyWhatItsEndMay(std::int32_t before);

}  // namespace tolvek::fake
