// SPDX-License-Identifier: MIT
#include "control/ending.h"

#include "console/console.h"
#include "console/failure_report.h"
#include "control/run_frame_end.h"
#include "failure/fail_run.h"
#include "files/file_table.h"
#include "system/os.h"

namespace tolvek {

void normalEnd(int exitStatus) {
  while (fileTable.count > 0) {
    // A failure here is neither reported nor allowed to stop the others.
    (void)releaseSlot(fileTable.slots[0].number);
  }
  finishConsole();
  endRunWithinProcess(exitStatus);
  os::exitProcess(exitStatus);
}

void failRun(int code, Location where) {
  std::uint8_t report[maxFailureReportLength];
  const int length = formatFailureReport(code, locationNumber(where), report);
  endConsoleLine();
  // A view of the report's own bytes: the store, which may be what failed,
  // is never asked for room.
  writeConsoleText(Text::view(report, static_cast<std::int16_t>(length)));
  noteRunFailure(locationNumber(where));
  os::displayFailed(code, locationNumber(where));
  normalEnd(code);
}

}  // namespace tolvek
