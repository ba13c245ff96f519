// SPDX-License-Identifier: MIT
#include "files/line_reader.h"

#include <algorithm>
#include <cstring>

#include "failure/fail_run.h"
#include "files/file_table.h"

namespace tolvek {

namespace {

inline constexpr std::uint8_t carriageReturn = 0x0D;
inline constexpr std::uint8_t lineFeed = 0x0A;
inline constexpr std::uint8_t endOfData = 0x1A;

// Where a line is built before it becomes a text.
std::uint8_t lineWork[maxLineLength];

FileSlot& readingSlot(int number, Location where) {
  FileSlot* slot = findSlot(number);
  if (slot == nullptr) {
    failRun(failure::slotNotOpen, where);
  }
  if (slot->mode != SlotMode::reading) {
    failRun(failure::wrongDirection, where);
  }
  return *slot;
}

// True when a next byte exists; leaves it at slot.block[slot.blockPosition].
bool nextByteReady(FileSlot& slot, Location where) {
  if (slot.dataEnded) {
    return false;
  }
  if (slot.blockPosition >= slot.blockCount) {
    if (slot.fileEnded) {
      slot.dataEnded = true;
      return false;
    }
    const int code = loadBlock(slot);
    if (code != 0) {
      failRun(code, where);
    }
    if (slot.blockCount == 0) {
      slot.dataEnded = true;
      return false;
    }
  }
  if (slot.block[slot.blockPosition] == endOfData) {
    slot.dataEnded = true;
    return false;
  }
  return true;
}

}  // namespace

void openForReading(int number, const Text& name, Location where) {
  openSlot(number, name, SlotMode::reading, where);
}

bool atEnd(int number, Location where) {
  FileSlot& slot = readingSlot(number, where);
  return !nextByteReady(slot, where);
}

Text readLine(int number, Location where) {
  FileSlot& slot = readingSlot(number, where);
  if (!nextByteReady(slot, where)) {
    failRun(failure::readPastEnd, where);
  }
  int taken = 0;
  while (taken < maxLineLength && nextByteReady(slot, where)) {
    // Take the run of plain bytes in the block at once; it stops at a CR, at
    // a 1Ah, at the end of the block or when the line is full. The next
    // round of the loop loads the next block or sees the end of the data.
    const std::uint8_t* run = slot.block + slot.blockPosition;
    const int room = std::min(slot.blockCount - slot.blockPosition, maxLineLength - taken);
    int plain = room;
    if (const void* cr = std::memchr(run, carriageReturn, static_cast<std::size_t>(room))) {
      plain = static_cast<int>(static_cast<const std::uint8_t*>(cr) - run);
    }
    if (const void* eof = std::memchr(run, endOfData, static_cast<std::size_t>(plain))) {
      plain = static_cast<int>(static_cast<const std::uint8_t*>(eof) - run);
    }
    std::memcpy(lineWork + taken, run, static_cast<std::size_t>(plain));
    taken += plain;
    slot.blockPosition += plain;
    if (plain == room || run[plain] != carriageReturn) {
      continue;
    }
    if (taken == 0 || lineWork[taken - 1] != lineFeed) {
      ++slot.blockPosition;
      while (nextByteReady(slot, where) && slot.block[slot.blockPosition] == lineFeed) {
        ++slot.blockPosition;
      }
      break;
    }
    // A CR right after an LF is data.
    lineWork[taken++] = carriageReturn;
    ++slot.blockPosition;
  }
  return makeText(lineWork, taken, where);
}

void closeSlot(int number, Location where) {
  if (findSlot(number) == nullptr) {
    return;
  }
  const int code = releaseSlot(number);
  if (code != 0) {
    failRun(code, where);
  }
}

}  // namespace tolvek
