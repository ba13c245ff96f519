// SPDX-License-Identifier: MIT
#include "text/store.h"

#include "failure/fail_run.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {
std::int32_t inUse = 0;
}

void storeTake(std::int32_t bytes, Location where) {
  if (bytes > storeSize - inUse) {
    failRun(failure::storeFull, where);
  }
  inUse += bytes;
}

bool storeHasRoom(std::int32_t bytes) {
  return bytes <= storeSize - inUse;
}

void resetStore() {
  inUse = 0;
}

void storeGive(std::int32_t bytes) {
  inUse -= bytes;
}

std::int32_t storeInUse() {
  return inUse;
}

}  // namespace tolvek
