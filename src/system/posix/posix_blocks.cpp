// SPDX-License-Identifier: MIT
#include "system/posix/posix_blocks.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "system/posix/posix_errors.h"

namespace tolvek::os {

namespace {

// Large enough that the calls per block cost little beside its bytes, small
// enough that the two of them stay a small part of the process.
constexpr int blockSize = 64 * 1024;

struct Blocks {
  int fd = -1;
  // Writing: the descriptor the bytes go to (fd, or the file the host put
  // behind it at the first difference), and how many the file holds.
  int out = -1;
  std::uint64_t size = 0;
  bool writing = false;
  int count = 0;     // bytes kept
  int position = 0;  // reading: the next byte to deliver
  bool ended = false;
  // Writing, compared with an old file: its descriptor (-1: none), how many
  // of its bytes the new ones equalled so far, and the host's two calls.
  int old = -1;
  std::uint64_t equal = 0;
  int (*diverged)(std::uint64_t equal, int* into) = nullptr;
  void (*same)() = nullptr;
};

// The old file's bytes a block is compared with, and one more at the
// finish, which tells whether the old file goes on.
std::uint8_t oldBytes[blockSize + 1];

// The statement and the draft of one statement's run: never more at once.
// Their records are small and constant-initialised, so that the process
// runs no constructor for them, and asking whether a file is read in
// blocks (every read and write of a settings run asks) touches no page of
// the blocks themselves, which stay zero-filled until used.
constinit Blocks blocks[2] = {};
std::uint8_t blockBytes[2][blockSize];

std::uint8_t* bytesOf(const Blocks& entry) {
  return blockBytes[&entry - blocks];
}

Blocks* blocksOf(int fd) {
  for (Blocks& entry : blocks) {
    if (entry.fd == fd && fd >= 0) {
      return &entry;
    }
  }
  return nullptr;
}

// Every byte to the system, or the errno that stopped it.
int writeWhole(int fd, const std::uint8_t* bytes, int count) {
  while (count > 0) {
    const ssize_t put = ::write(fd, bytes, static_cast<std::size_t>(count));
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (put == 0) {
      return ENOSPC;
    }
    bytes += put;
    count -= static_cast<int>(put);
  }
  return 0;
}

// Whether the old file holds `count` more bytes equal to `bytes`, from
// where the comparison is, and (`last`) ends right after them. The old file
// is a regular one, whose read comes back short only at its end: one read
// tells, with one byte more where its end is asked for.
bool equalsOld(const Blocks& entry, const std::uint8_t* bytes, int count, bool last) {
  const std::size_t wanted = static_cast<std::size_t>(count) + (last ? 1 : 0);
  ssize_t read = -1;
  do {
    read = ::pread(entry.old, oldBytes, wanted, static_cast<off_t>(entry.equal));
  } while (read < 0 && errno == EINTR);
  return read == count && std::memcmp(oldBytes, bytes, static_cast<std::size_t>(count)) == 0;
}

// The comparison ends: the bytes go to the file the host puts behind fd.
int diverge(Blocks& entry) {
  const int error = entry.diverged(entry.equal, &entry.out);
  entry.old = -1;
  return error;
}

int flush(Blocks& entry, bool last) {
  if (entry.old >= 0) {
    if (equalsOld(entry, bytesOf(entry), entry.count, last)) {
      entry.equal += static_cast<std::uint64_t>(entry.count);
      entry.count = 0;
      return 0;
    }
    if (const int error = diverge(entry)) {
      entry.count = 0;
      return error;
    }
  }
  const int error = writeWhole(entry.out, bytesOf(entry), entry.count);
  entry.count = 0;
  return error;
}

}  // namespace

bool fullDisk(int error) {
  return posix::isFullDisk(error) || error == EFBIG;
}

void startBlocks(int fd, bool writing) {
  for (Blocks& entry : blocks) {
    if (entry.fd < 0) {
      entry.fd = fd;
      entry.out = fd;
      entry.size = 0;
      entry.writing = writing;
      entry.count = 0;
      entry.position = 0;
      entry.ended = false;
      entry.old = -1;
      entry.equal = 0;
      return;
    }
  }
  // Both in use (never in the statement mode): this one goes unbuffered.
}

void compareBlocks(int fd, int old, int (*diverged)(std::uint64_t equal, int* into),
                   void (*same)()) {
  if (Blocks* entry = blocksOf(fd)) {
    entry->old = old;
    entry->equal = 0;
    entry->diverged = diverged;
    entry->same = same;
  }
}

bool inBlocks(int fd) {
  return blocksOf(fd) != nullptr;
}

int readInBlocks(int fd, std::uint8_t* buffer, int wanted, int* delivered) {
  Blocks& entry = *blocksOf(fd);
  int total = 0;
  while (total < wanted) {
    if (entry.position == entry.count) {
      if (entry.ended) {
        break;
      }
      const ssize_t got = ::read(fd, bytesOf(entry), blockSize);
      if (got < 0) {
        if (errno == EINTR) {
          continue;
        }
        // As an unbuffered read that fails: nothing of this call delivered.
        *delivered = 0;
        return errno;
      }
      entry.position = 0;
      entry.count = static_cast<int>(got);
      // Only regular files are read in blocks, and a read of one comes back
      // short only at its end: no second read is needed to learn it.
      entry.ended = got < blockSize;
      continue;
    }
    const int piece = std::min(wanted - total, entry.count - entry.position);
    std::memcpy(buffer + total, bytesOf(entry) + entry.position, static_cast<std::size_t>(piece));
    total += piece;
    entry.position += piece;
  }
  *delivered = total;
  return 0;
}

int writeInBlocks(int fd, const std::uint8_t* bytes, int count, int* accepted) {
  Blocks& entry = *blocksOf(fd);
  *accepted = 0;
  if (count > blockSize - entry.count) {
    if (const int error = flush(entry, false)) {
      return fullDisk(error) ? 0 : error;
    }
  }
  if (count > blockSize) {
    // Larger than a block (never a report line): no longer compared.
    if (entry.old >= 0) {
      if (const int error = diverge(entry)) {
        return fullDisk(error) ? 0 : error;
      }
    }
    if (const int error = writeWhole(entry.out, bytes, count)) {
      return fullDisk(error) ? 0 : error;
    }
  } else {
    std::memcpy(bytesOf(entry) + entry.count, bytes, static_cast<std::size_t>(count));
    entry.count += count;
  }
  *accepted = count;
  entry.size += static_cast<std::uint64_t>(count);
  return 0;
}

int finishBlocks(int fd, std::uint64_t* size) {
  Blocks* entry = blocksOf(fd);
  int error = 0;
  if (entry->writing) {
    // Equal to the old file's end: the same; else the draft takes them.
    error = flush(*entry, true);
    if (error == 0 && entry->old >= 0) {
      entry->same();
      entry->old = -1;
    }
  }
  *size = entry->size;
  entry->fd = -1;
  return error;
}

}  // namespace tolvek::os
