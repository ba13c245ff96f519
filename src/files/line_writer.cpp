// SPDX-License-Identifier: MIT
#include "files/line_writer.h"

#include "console/console.h"
#include "console/device_failure.h"
#include "failure/fail_run.h"
#include "files/file_table.h"
#include "system/os.h"

namespace tolvek {

namespace {

const std::uint8_t lineEnd[2] = {0x0D, 0x0A};

// One write of exactly `count` bytes; anything short of that ends the run.
void writeOnce(const FileSlot& slot, const std::uint8_t* bytes, int count, Location where) {
  int accepted = 0;
  const int code =
      checkSystemCall([&] { return os::writeFile(slot.handle, bytes, count, &accepted); });
  if (code != 0) {
    failRun(code, where);
  }
  if (accepted < count) {
    failRun(failure::diskFull, where);
  }
}

}  // namespace

void openForWriting(int number, const Text& name, Location where) {
  openSlot(number, name, SlotMode::writing, where);
}

void writeLine(int number, const Text& line, Location where) {
  const FileSlot* slot = findSlot(number);
  if (slot == nullptr) {
    failRun(failure::slotNotOpen, where);
  }
  if (slot->mode != SlotMode::writing) {
    failRun(failure::wrongDirection, where);
  }
  switch (slot->writtenTo) {
    case os::WrittenTo::dropped:
      return;
    case os::WrittenTo::refusedLater:
      failRun(failure::wrongDirection, where);
    case os::WrittenTo::screen:
      writeConsoleLine(line);
      return;
    case os::WrittenTo::systemHandle:
      break;
  }
  if (line.length() > 0) {
    writeOnce(*slot, line.bytes(), line.length(), where);
  }
  writeOnce(*slot, lineEnd, 2, where);
}

}  // namespace tolvek
