// SPDX-License-Identifier: MIT
#include "fake/fake_run.h"

#include <stdexcept>

#include "console/device_failure.h"
#include "console/start_checks.h"
#include "control/run_frame.h"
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
  const std::int32_t left = storeInUse() - before;
  return left >= 0 && left <= roomARunsEndMayLeave;
}

}  // namespace tolvek::fake
