#include "files/ending.h"

#include "console/console.h"
#include "console/device_failure.h"
#include "console/failure_report.h"
#include "failure/fail_run.h"
#include "files/file_table.h"
#include "system/os.h"
#include "text/store.h"

namespace tolvek {

void normalEnd(int exitStatus) {
  while (fileTable.count > 0) {
    const FileSlot slot = fileTable.slots[0];
    removeSlot(slot.number);
    storeGive(slotStoreBytes);
    if (slot.hasHandle) {
      // A failure here is neither reported nor allowed to stop the others.
      (void)checkSystemCall([&] { return os::closeFile(slot.handle); });
    }
  }
  finishConsole();
  os::exitProcess(exitStatus);
}

void failRun(int code, Location where) {
  std::uint8_t report[maxFailureReportLength];
  const int length = formatFailureReport(code, locationNumber(where), report);
  endConsoleLine();
  writeConsoleBytes(report, length);
  normalEnd(code);
}

}  // namespace tolvek
