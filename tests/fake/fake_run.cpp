// SPDX-License-Identifier: MIT
#include "fake/fake_run.h"

#include <stdexcept>

#include "console/device_failure.h"
#include "console/start_checks.h"
#include "control/run_frame.h"
#include "control/run_frame_end.h"
#include "run/run_sequence.h"
#include "text/text_testing.h"

namespace tolvek::fake {

void resetWorld() {
  resetFakeSystem();
  // Every layer's process state, by the product's own fresh start.
  startFreshRun(nullptr);
}

namespace {

void (*pieceToRun)() = nullptr;
bool pieceReturned = false;

void runPiece() {
  pieceToRun();
  pieceReturned = true;
}

// What main() does for a run from the settings file.
void wholeConverter() {
  os::prepareProcess();
  installDeviceFailureAnswer();
  startChecks();
  runConverter();
}

}  // namespace

int exitStatusOfPiece(void (*piece)()) {
  // The fake's end of the process, and its wait for ever, end the run here.
  setRunEnder(&endRunWithinProcess);
  pieceToRun = piece;
  pieceReturned = false;
  const RunResult end = runWithinProcess(&runPiece);
  return pieceReturned ? -1 : end.exitStatus;
}

int runWholeConverter() {
  const int status = exitStatusOfPiece(&wholeConverter);
  if (status == -1) {
    throw std::runtime_error("the converter returned without ending the process");
  }
  return status;
}

bool runLeftOnlyWhatItsEndMay(std::int32_t before) {
  const std::int32_t arena = arenaInUse();
  const std::int32_t counted = storeInUse() - arena - before;
  return arena <= arenaRoomARunsEndMayLeave && counted >= 0 && counted <= heldRoomARunsEndMayLeave;
}

}  // namespace tolvek::fake
