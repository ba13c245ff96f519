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

// The old report's bytes a block is compared with, and one more at the
// finish, which tells whether the old report goes on.
std::uint8_t oldBytes[blockSize + 1];

// Whether the old report holds the block's bytes next, and (`last`) ends
// right after them. A disk file's read comes back short only at its end:
// one read tells, with one byte more where its end is asked for.
bool equalsOld(const Blocks& entry, bool last) {
  const DWORD wanted = entry.count + (last ? 1 : 0);
  if (wanted == 0) {
    return true;
  }
  OVERLAPPED where = {};
  where.Offset = static_cast<DWORD>(entry.written);
  where.OffsetHigh = static_cast<DWORD>(entry.written >> 32);
  DWORD got = 0;
  if (!::ReadFile(entry.old, oldBytes, wanted, &got, &where) &&
      ::GetLastError() != ERROR_HANDLE_EOF) {
    return false;
  }
  return got == entry.count && std::memcmp(oldBytes, entry.bytes, entry.count) == 0;
}

// The comparison ends: the bytes go to the draft the hold makes now.
DWORD diverge(Blocks& entry) {
  entry.old = nullptr;
  const DWORD error = divergedFromReport(entry.written, &entry.out);
  entry.failed = entry.failed || error != 0;
  return error;
}

DWORD flush(Blocks& entry, bool last) {
  if (entry.old != nullptr) {
    if (equalsOld(entry, last)) {
      entry.written += entry.count;
      entry.count = 0;
      return 0;
    }
    if (const DWORD error = diverge(entry)) {
      entry.count = 0;
      return error;
    }
  }
  const DWORD error = writeWhole(entry.out, entry.bytes, entry.count);
  entry.written += entry.count;
  entry.failed = entry.failed || error != 0;
  entry.count = 0;
  return error;
}

}  // namespace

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
      entry.out = handle;
      entry.old = writing && handle == comparedReport() ? handle : nullptr;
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
    if (const DWORD error = flush(entry, false)) {
      return dosError(win32::Operation::write, error);
    }
  }
  if (wanted > blockSize) {
    // Larger than a block (never a report line): straight to the system,
    // no longer compared.
    if (entry.old != nullptr) {
      if (const DWORD error = diverge(entry)) {
        return dosError(win32::Operation::write, error);
      }
    }
    if (const DWORD error = writeWhole(entry.out, bytes, wanted)) {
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
  const DWORD error = entry.writing ? flush(entry, true) : 0;
  if (error == 0 && entry.old != nullptr) {
    entry.old = nullptr;
    reportUnchanged();
  }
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
