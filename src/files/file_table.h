// The table of open files: slots addressed by small positive numbers, kept in
// the order they were opened, each with its handle or device and, for
// reading, its 128-byte read block. Every open slot takes room in the store.
#pragma once

#include <cstdint>

#include "console/device_failure.h"
#include "failure/locations.h"
#include "system/os.h"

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
  bool hasHandle = false;  // false for the screen, the null device and the keyboard written to
  os::Handle handle = 0;
  // Reading only: the current piece of the file and where the next byte is.
  std::uint8_t block[readBlockSize];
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

// The open slot with this number, or nullptr.
FileSlot* findSlot(int number);

// The checks every open makes before it takes room: 55 when the number is
// already open, 67 when the table holds as many slots as it can.
void checkSlotFree(int number, Location where);

// The first steps every open shares: the checks of checkSlotFree, then room
// in the store for the slot (14 when there is none). Gives the new slot's
// record, not yet in the table.
FileSlot beginOpen(int number, SlotMode mode, os::Device device, Location where);

// Makes the open call of the system for `slot`: `call(&handle)` returns 0 or
// an MS-DOS error number. Gives 0 or the failure code; the slot remembers
// whether a handle was handed out, since a device failure can fail an open
// that the system itself reports as successful.
template <typename Call>
int openHandle(FileSlot& slot, Call call) {
  bool opened = false;
  const int code = checkSystemCall([&] {
    const int error = call(&slot.handle);
    opened = error == 0;
    return error;
  });
  slot.hasHandle = opened;
  return code;
}

// The last step: on success the slot joins the table; on failure any handle
// is given back, the store's room too, and the run ends with `code`.
void endOpen(const FileSlot& slot, int code, Location where);

// Appends a slot after the open ones; the caller has checked there is room.
FileSlot& addSlot(const FileSlot& slot);

// Takes the slot out of the table, keeping the others in opening order.
void removeSlot(int number);

}  // namespace tolvek
