// SPDX-License-Identifier: MIT
#include "fake/fake_run.h"

#include <stdexcept>

#include "console/console_testing.h"
#include "console/device_failure.h"
#include "console/start_checks.h"
#include "files/files_testing.h"
#include "run/run_sequence.h"

namespace tolvek::fake {

void resetWorld() {
  resetFakeSystem();
  // Every layer's process state, each reset where it is kept.
  resetFileTableForTest();
  resetConsoleForTest();
  resetDeviceFailureForTest();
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

}  // namespace tolvek::fake
