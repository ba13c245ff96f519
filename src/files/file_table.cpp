#include "files/file_table.h"

#include "failure/fail_run.h"
#include "files/files_testing.h"
#include "system/error_table.h"
#include "text/store.h"

namespace tolvek {

FileTable fileTable;

void resetFileTableForTest() {
  fileTable.count = 0;
}

FileSlot* findSlot(int number) {
  for (int i = 0; i < fileTable.count; ++i) {
    if (fileTable.slots[i].number == number) {
      return &fileTable.slots[i];
    }
  }
  return nullptr;
}

void checkSlotFree(int number, Location where) {
  if (findSlot(number) != nullptr) {
    failRun(failure::slotAlreadyOpen, where);
  }
  if (fileTable.count == maxOpenSlots) {
    failRun(failureCodeForError(dos::tooManyOpenFiles), where);
  }
}

FileSlot beginOpen(int number, SlotMode mode, os::Device device, Location where) {
  checkSlotFree(number, where);
  storeTake(slotStoreBytes, where);
  FileSlot slot;
  slot.number = number;
  slot.mode = mode;
  slot.device = device;
  return slot;
}

void endOpen(const FileSlot& slot, int code, Location where) {
  if (code != 0) {
    if (slot.hasHandle) {
      os::closeFile(slot.handle);  // the open failed already; nothing more to report
    }
    storeGive(slotStoreBytes);
    failRun(code, where);
  }
  addSlot(slot);
}

FileSlot& addSlot(const FileSlot& slot) {
  FileSlot& added = fileTable.slots[fileTable.count++];
  added = slot;
  return added;
}

void removeSlot(int number) {
  for (int i = 0; i < fileTable.count; ++i) {
    if (fileTable.slots[i].number == number) {
      for (int j = i + 1; j < fileTable.count; ++j) {
        fileTable.slots[j - 1] = fileTable.slots[j];
      }
      --fileTable.count;
      return;
    }
  }
}

}  // namespace tolvek
