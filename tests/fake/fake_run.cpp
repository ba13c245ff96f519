// SPDX-License-Identifier: MIT
#include "fake/fake_run.h"

#include <stdexcept>

#include "console/device_failure.h"
#include "console/start_checks.h"
#include "files/run_frame.h"
#include "run/run_sequence.h"
#include "text/text_testing.h"

namespace tolvek::fake {

void resetWorld() {
  resetFakeSystem();
  // Every layer's process state, by the product's own fresh start.
  startFreshRun(nullptr);
}

int runWholeConverter() {
  try {
    os::prepareProcess();
    installDeviceFailureAnswer();
    startChecks();
    runConverter();
  } catch (const ProcessExit& exit) {
    return exit.status;
  }
  throw std::runtime_error("the converter returned without ending the process");
}

bool runLeftOnlyWhatItsEndMay(std::int32_t before) {
  const std::int32_t arena = arenaInUse();
  const std::int32_t counted = storeInUse() - arena - before;
  return arena <= arenaRoomARunsEndMayLeave && counted >= 0 && counted <= heldRoomARunsEndMayLeave;
}

}  // namespace tolvek::fake
