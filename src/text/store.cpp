// SPDX-License-Identifier: MIT
#include "text/store.h"

#include "failure/fail_run.h"
#include "text/text_testing.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOLVEK_POISON_ARENA 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVEK_POISON_ARENA 1
#endif
#endif

#ifdef TOLVEK_POISON_ARENA
#include <sanitizer/asan_interface.h>
#endif

namespace tolvek {

namespace {

// The state a run leaves here, in one record reset by assignment.
struct StoreState {
  std::int32_t top = 0;      // of the arena
  std::int32_t counted = 0;  // by storeTake: slots and held texts
};
StoreState state;

// The arena: as large as the store, so that the budget alone limits it.
// A run takes no memory from the heap for its texts, and pages no text ever
// used are never touched.
std::uint8_t arena[storeSize];

// Under AddressSanitizer the bytes above the top are poisoned, so a text
// used after its step's rewind is reported where it is read.
void dropBytes(std::int32_t from, std::int32_t to) {
#ifdef TOLVEK_POISON_ARENA
  ASAN_POISON_MEMORY_REGION(arena + from, static_cast<std::size_t>(to - from));
#else
  (void)from;
  (void)to;
#endif
}

void keepBytes(std::uint8_t* bytes, std::int32_t count) {
#ifdef TOLVEK_POISON_ARENA
  ASAN_UNPOISON_MEMORY_REGION(bytes, static_cast<std::size_t>(count));
#else
  (void)bytes;
  (void)count;
#endif
}

bool hasRoom(std::int32_t bytes) {
  return bytes <= storeSize - state.top - state.counted;
}

}  // namespace

void storeTake(std::int32_t bytes, Location where) {
  if (!hasRoom(bytes)) {
    failRun(failure::storeFull, where);
  }
  state.counted += bytes;
}

void storeGive(std::int32_t bytes) {
  state.counted -= bytes;
}

std::uint8_t* arenaTake(std::int32_t bytes, Location where) {
  if (!hasRoom(bytes)) {
    failRun(failure::storeFull, where);
  }
  std::uint8_t* room = arena + state.top;
  state.top += bytes;
  keepBytes(room, bytes);
  return room;
}

ArenaMark arenaMark() {
  return ArenaMark{state.top};
}

void rewindArena(ArenaMark mark) {
  dropBytes(mark.top, state.top);
  state.top = mark.top;
}

void resetStore() {
  state = StoreState{};
  dropBytes(0, storeSize);
}

std::int32_t storeInUse() {
  return state.top + state.counted;
}

std::int32_t arenaInUse() {
  return state.top;
}

}  // namespace tolvek
