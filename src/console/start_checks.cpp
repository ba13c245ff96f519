// SPDX-License-Identifier: MIT
#include "console/start_checks.h"

#include "system/os.h"

namespace tolvek {

namespace {
const char tooOld[] = "Requires DOS #2.XX/3.XX";
const char tooBig[] = "Program too big to fit in memory";
}  // namespace

const char* startRefusal(int* length) {
  if (os::majorVersion() < 2) {
    *length = sizeof tooOld - 1;
    return tooOld;
  }
  if (!os::memoryAvailable(startMemoryBytes)) {
    *length = sizeof tooBig - 1;
    return tooBig;
  }
  *length = 0;
  return nullptr;
}

void startChecks() {
  int length = 0;
  if (const char* message = startRefusal(&length)) {
    // Exactly the message's bytes, no line end, as the original wrote them.
    os::writeStandardOutput(reinterpret_cast<const std::uint8_t*>(message), length);
    os::exitProcess(1);
  }
}

}  // namespace tolvek
