// SPDX-License-Identifier: MIT
#include "console/start_checks.h"

#include "system/os.h"

namespace tolvek {

namespace {

[[noreturn]] void refuse(const char* message, int length) {
  // Exactly the message's bytes, no line end, as the original wrote them.
  os::writeStandardOutput(reinterpret_cast<const std::uint8_t*>(message), length);
  os::exitProcess(1);
}

}  // namespace

void startChecks() {
  static const char tooOld[] = "Requires DOS #2.XX/3.XX";
  static const char tooBig[] = "Program too big to fit in memory";
  if (os::majorVersion() < 2) {
    refuse(tooOld, sizeof tooOld - 1);
  }
  if (!os::memoryAvailable(startMemoryBytes)) {
    refuse(tooBig, sizeof tooBig - 1);
  }
}

}  // namespace tolvek
