// SPDX-License-Identifier: MIT
// The statement mode's files read and written in blocks (win32_blocks.h).
#include "system/win32/win32_blocks.h"

#include <algorithm>
#include <cstring>

#include "system/win32/win32_dos_error.h"

namespace tolvek::os {
namespace {

// The statement and the draft of one statement's run: never more at once.
Blocks blocks[2];

// Every byte to the system: 0, or the error that stopped it.
DWORD writeWhole(HANDLE handle, const std::uint8_t* bytes, DWORD count) {
  while (count > 0) {
    DWORD put = 0;
    if (!::WriteFile(handle, bytes, count, &put, nullptr)) {
      const DWORD error = ::GetLastError();
      return error != 0 ? error : ERROR_WRITE_FAULT;
    }
    if (put == 0) {
      return ERROR_DISK_FULL;
    }
    bytes += put;
    count -= put;
  }
  return 0;
}

DWORD flush(Blocks& entry) {
  const DWORD error = writeWhole(entry.handle, entry.bytes, entry.count);
  entry.written += entry.count;
  entry.failed = entry.failed || error != 0;
  entry.count = 0;
  return error;
}

}  // namespace

Blocks* blocksOf(HANDLE handle) {
  for (Blocks& entry : blocks) {
    if (entry.handle == handle && handle != nullptr) {
      return &entry;
    }
  }
  return nullptr;
}

bool startBlocks(HANDLE handle, bool writing, const std::uint8_t* first, DWORD count) {
  for (Blocks& entry : blocks) {
    if (entry.handle == nullptr) {
      entry.handle = handle;
      entry.writing = writing;
      entry.lent = false;
      entry.count = first != nullptr ? count : 0;
      entry.position = 0;
      entry.ended = first != nullptr && count < blockSize;
      entry.written = 0;
      entry.failed = false;
      if (first != nullptr) {
        std::memcpy(entry.bytes, first, count);
      }
      return true;
    }
  }
  return false;
}

int readInBlocks(Blocks& entry, std::uint8_t* buffer, int wanted, int* delivered) {
  int total = 0;
  while (total < wanted) {
    if (entry.position == entry.count) {
      if (entry.ended) {
        break;
      }
      DWORD got = 0;
      if (!::ReadFile(entry.handle, entry.bytes, blockSize, &got, nullptr)) {
        const int error = dosError(win32::Operation::read, ::GetLastError());
        if (error == 0) {
          entry.ended = true;  // the end of the data
          continue;
        }
        // As an unbuffered read that fails: nothing of this call delivered.
        *delivered = 0;
        return error;
      }
      entry.position = 0;
      entry.count = got;
      // Only disk files are read in blocks, and a read of one comes back
      // short only at its end: no second read is needed to learn it.
      entry.ended = got < blockSize;
      continue;
    }
    const int piece = std::min(wanted - total, static_cast<int>(entry.count - entry.position));
    std::memcpy(buffer + total, entry.bytes + entry.position, static_cast<std::size_t>(piece));
    total += piece;
    entry.position += static_cast<DWORD>(piece);
  }
  *delivered = total;
  return 0;
}

int writeInBlocks(Blocks& entry, const std::uint8_t* bytes, int count, int* accepted) {
  *accepted = 0;
  const DWORD wanted = static_cast<DWORD>(count);
  if (wanted > blockSize - entry.count) {
    if (const DWORD error = flush(entry)) {
      return dosError(win32::Operation::write, error);
    }
  }
  if (wanted > blockSize) {
    // Larger than a block (never a report line): straight to the system.
    if (const DWORD error = writeWhole(entry.handle, bytes, wanted)) {
      entry.failed = true;
      return dosError(win32::Operation::write, error);
    }
    entry.written += wanted;
  } else {
    std::memcpy(entry.bytes + entry.count, bytes, wanted);
    entry.count += wanted;
  }
  *accepted = count;
  return 0;
}

DWORD finishBlocks(Blocks& entry) {
  const DWORD error = entry.writing ? flush(entry) : 0;
  if (entry.lent) {
    draftClosed(entry.written, !entry.failed);
  }
  entry.handle = nullptr;
  return error;
}

void forgetBlocks() {
  for (Blocks& entry : blocks) {
    entry.handle = nullptr;
  }
}

}  // namespace tolvek::os
