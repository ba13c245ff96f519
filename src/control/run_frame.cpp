// SPDX-License-Identifier: MIT
// The end of a run goes back to runWithinProcess by longjmp. The frames it
// leaves hold only objects that need no destruction (plain records, and
// texts, which have no destructor), which keeps the jump defined; what they
// held (slots, room in the store, text bytes) is given back wholesale by the
// next startFreshRun.
#include "control/run_frame.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/device_failure.h"
#include "control/run_frame_end.h"
#include "files/file_table.h"
#include "system/statement_host.h"
#include "text/store.h"

namespace tolvek {

namespace {
std::jmp_buf frame;
bool armed = false;
// Made at the first run inside the process: a global record of strings
// would be constructed, and its destruction registered, at every start,
// the settings run's too.
RunResult* ended = nullptr;
}  // namespace

// Each layer keeps its part of a run's state in one record of its own and
// resets it by assignment; this is the one place that gathers them.
void startFreshRun(std::vector<std::uint8_t>* consoleText) {
  resetFileTable();
  resetStore();
  detachConsole(consoleText);
  clearDeviceFailureMark();
  os::forgetOpenedFiles();
}

RunResult runWithinProcess(void (*body)()) {
  // One frame to go back to: a run inside a run would end the outer one's
  // from the inner, and never come back to it.
  if (armed) {
    // Straight to the process's standard error: a programming fault, not
    // console text of the run.
    std::fputs("tolvek_m: a run inside a run\n", stderr);
    std::abort();
  }
  if (ended == nullptr) {
    ended = new RunResult;
  }
  *ended = RunResult{};
  armed = true;
  if (setjmp(frame) == 0) {
    body();
  }
  armed = false;
  return std::move(*ended);
}

void noteRunFailure(int location) {
  if (armed) {
    ended->failureLocation = location;
  }
}

void noteMismatch(const std::uint8_t* head, int headLength, const std::uint8_t* sheet,
                  int sheetLength) {
  if (!armed) {
    return;
  }
  const auto kept = [](const std::uint8_t* from, int count) {
    const int length = count < 0 ? 0 : count > maxKeptLabelLength ? maxKeptLabelLength : count;
    return std::string(reinterpret_cast<const char*>(from), static_cast<std::size_t>(length));
  };
  ended->mismatched = true;
  ended->headLabel = kept(head, headLength);
  ended->sheetLabel = kept(sheet, sheetLength);
}

void endRunWithinProcess(int exitStatus) {
  if (!armed) {
    return;
  }
  ended->exitStatus = exitStatus;
  std::longjmp(frame, 1);
}

}  // namespace tolvek
