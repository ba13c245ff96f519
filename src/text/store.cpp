// SPDX-License-Identifier: MIT
#include "text/store.h"

#include "failure/fail_run.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {
// The state a run leaves here, in one record reset by assignment.
struct StoreState {
  std::int32_t inUse = 0;
};
StoreState state;
}  // namespace

void storeTake(std::int32_t bytes, Location where) {
  if (bytes > storeSize - state.inUse) {
    failRun(failure::storeFull, where);
  }
  state.inUse += bytes;
}

bool storeHasRoom(std::int32_t bytes) {
  return bytes <= storeSize - state.inUse;
}

void resetStore() {
  state = StoreState{};
}

void storeGive(std::int32_t bytes) {
  state.inUse -= bytes;
}

std::int32_t storeInUse() {
  return state.inUse;
}

}  // namespace tolvek
