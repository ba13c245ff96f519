// SPDX-License-Identifier: MIT
// The table of open files: slots addressed by small positive numbers, kept in
// the order they were opened, each with its handle or device and, for
// reading, its 128-byte read block. Every open slot takes room in the store.
// Opening and releasing a slot happen here alone, for reading and writing.
#pragma once

#include <cstdint>

#include "failure/locations.h"
#include "system/os.h"
#include "text/text.h"

namespace tolvek {

inline constexpr int readBlockSize = 128;
inline constexpr int maxOpenSlots = 4;
// Room a slot's state and read block take in the store while it is open.
inline constexpr std::int32_t slotStoreBytes = readBlockSize + 32;

enum class SlotMode : std::uint8_t { reading, writing };

struct FileSlot {
  int number = 0;
  SlotMode mode = SlotMode::reading;
  os::Device device = os::Device::none;
  // Where a slot's bytes come from or go, chosen at the open by the device
  // the name denotes and the direction: a reading slot reads its handle, a
  // writing slot does what the device table says (system/devices.h).
  os::WrittenTo writtenTo = os::WrittenTo::systemHandle;
  bool hasHandle = false;  // the system handed out a handle that must be closed
  os::Handle handle = 0;
  // Reading only: the current piece of the file and where the next byte is.
  std::uint8_t block[readBlockSize] = {};
  int blockCount = 0;
  int blockPosition = 0;
  bool fileEnded = false;  // a read came back short: nothing follows the block
  bool dataEnded = false;  // end of data reached (1Ah or the file's end); lasts
};

struct FileTable {
  FileSlot slots[maxOpenSlots];
  int count = 0;  // slots[0..count) are open, in opening order
};

extern FileTable fileTable;

// Every slot free, nothing closed: the table of a fresh process, for a run
// inside the process after one whose slots its end closed.
void resetFileTable();

// The open slot with this number, or nullptr.
FileSlot* findSlot(int number);

// Opens the named file or device in slot `number`, making the checks every
// open shares in their order: the file-name rule (64), the number already
// open (55), the table full (67), room in the store (14); then what the
// device does in that direction, through the system where it needs a handle
// (54 for a device that cannot be read). A reading slot has its first block
// loaded on return. Any failure leaves the number free and ends the run.
FileSlot& openSlot(int number, const Text& name, SlotMode mode, Location where);

// Reads the slot's next block. Gives 0 or the failure code.
int loadBlock(FileSlot& slot);

// Takes an open slot out of the table, keeping the others in opening order,
// gives its room back to the store and closes its handle. Gives 0 or the
// failure code of the close; the slot is free either way.
int releaseSlot(int number);

}  // namespace tolvek
