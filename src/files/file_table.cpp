// SPDX-License-Identifier: MIT
#include "files/file_table.h"

#include "console/device_failure.h"
#include "failure/fail_run.h"
#include "files/file_name.h"
#include "system/error_table.h"
#include "text/store.h"

namespace tolvek {

FileTable fileTable;

void resetFileTable() {
  fileTable = FileTable{};
}

namespace {

// How a slot is opened in one direction.
enum class OpenWay : std::uint8_t {
  refused,     // the device gives no bytes: 54
  openFile,    // an existing disk file, for reading
  createFile,  // a disk file created or emptied
  openDevice,  // the device through the system
  noHandle,    // nothing to open
};

OpenWay wayOfReading(os::DeviceRead reading) {
  switch (reading) {
    case os::DeviceRead::diskFile:
      return OpenWay::openFile;
    case os::DeviceRead::standardInput:
    case os::DeviceRead::hostDevice:
      return OpenWay::openDevice;
    case os::DeviceRead::refused:
      break;
  }
  return OpenWay::refused;
}

OpenWay wayOfWriting(os::DeviceWrite writing) {
  switch (writing) {
    case os::DeviceWrite::diskFile:
      return OpenWay::createFile;
    case os::DeviceWrite::hostDevice:
      return OpenWay::openDevice;
    case os::DeviceWrite::noHandle:
      break;
  }
  return OpenWay::noHandle;
}

// The system's open call for the slot. Gives 0 or the failure code; the
// slot remembers whether a handle was handed out, since a device failure can
// fail an open that the system itself reports as successful.
int openThroughSystem(FileSlot& slot, OpenWay way, const char* path) {
  bool opened = false;
  const int code = checkSystemCall([&] {
    int error = 0;
    switch (way) {
      case OpenWay::openFile:
        error = os::openFile(path, &slot.handle);
        break;
      case OpenWay::createFile:
        error = os::createFile(path, &slot.handle);
        break;
      default:
        error = os::openDevice(slot.device, slot.mode == SlotMode::writing, &slot.handle);
        break;
    }
    opened = error == 0;
    return error;
  });
  slot.hasHandle = opened;
  return code;
}

}  // namespace

FileSlot* findSlot(int number) {
  for (int i = 0; i < fileTable.count; ++i) {
    if (fileTable.slots[i].number == number) {
      return &fileTable.slots[i];
    }
  }
  return nullptr;
}

FileSlot& openSlot(int number, const Text& name, SlotMode mode, Location where) {
  const PreparedName prepared = prepareFileName(name, where);
  if (findSlot(number) != nullptr) {
    failRun(failure::slotAlreadyOpen, where);
  }
  if (fileTable.count == maxOpenSlots) {
    failRun(failureCodeForError(dos::tooManyOpenFiles), where);
  }
  storeTake(slotStoreBytes, where);

  const os::DeviceRow& row = os::deviceRow(prepared.device);
  const OpenWay way =
      mode == SlotMode::reading ? wayOfReading(row.reading) : wayOfWriting(row.writing);
  FileSlot& slot = fileTable.slots[fileTable.count++];
  slot = FileSlot();
  slot.number = number;
  slot.mode = mode;
  slot.device = prepared.device;
  slot.writtenTo = mode == SlotMode::reading ? os::WrittenTo::systemHandle : row.writtenTo;

  int code = 0;
  if (way == OpenWay::refused) {
    code = failure::wrongDirection;
  } else if (way != OpenWay::noHandle) {
    code = openThroughSystem(slot, way, prepared.path);
  }
  if (code == 0 && mode == SlotMode::reading) {
    code = loadBlock(slot);
  }
  if (code != 0) {
    // The open failed already; a failing close has nothing more to report.
    (void)releaseSlot(number);
    failRun(code, where);
  }
  return slot;
}

int loadBlock(FileSlot& slot) {
  int delivered = 0;
  const int code = checkSystemCall(
      [&] { return os::readFile(slot.handle, slot.block, readBlockSize, &delivered); });
  if (code != 0) {
    return code;
  }
  slot.blockCount = delivered;
  slot.blockPosition = 0;
  if (delivered < readBlockSize) {
    slot.fileEnded = true;
  }
  return 0;
}

int releaseSlot(int number) {
  for (int i = 0; i < fileTable.count; ++i) {
    if (fileTable.slots[i].number != number) {
      continue;
    }
    const bool hasHandle = fileTable.slots[i].hasHandle;
    const os::Handle handle = fileTable.slots[i].handle;
    for (int j = i + 1; j < fileTable.count; ++j) {
      fileTable.slots[j - 1] = fileTable.slots[j];
    }
    --fileTable.count;
    storeGive(slotStoreBytes);
    if (!hasHandle) {
      return 0;
    }
    return checkSystemCall([&] { return os::closeFile(handle); });
  }
  return 0;
}

}  // namespace tolvek
