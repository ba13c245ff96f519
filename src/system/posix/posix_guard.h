// SPDX-License-Identifier: MIT
// What keeps a run's files whole on a POSIX host, for the open and create
// paths of posix.cpp: every input is known by the file its open descriptor
// is (device and inode), never by a path, and a run holds its inputs shared
// and its report exclusive against other runs, through locks the system
// drops when the descriptor closes or the process dies.
#pragma once

#include <sys/stat.h>

#include <string>

#include "system/statement_host.h"

namespace tolvek::os {

// What a file of this mode is, as the statement mode tells files apart.
inline FileKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) {
    return FileKind::regular;
  }
  if (S_ISDIR(mode)) {
    return FileKind::folder;
  }
  if (S_ISFIFO(mode)) {
    return FileKind::pipe;
  }
  if (S_ISSOCK(mode)) {
    return FileKind::socket;
  }
  return S_ISCHR(mode) || S_ISBLK(mode) ? FileKind::device : FileKind::other;
}

// How an input's lock belongs to the run. A file the run opened has its own
// open file description, and the lock lives as long as that. Standard input
// shares its description with whoever started the run, so its lock is the
// process's, which no other process keeps after this one is gone.
enum class InputLock { description, process };

// Whether an existing file is one a report may not be written over: a
// regular file without the owner-write bit, which stands for the original
// host's read-only attribute (refused also when running as root).
inline bool readOnlyFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

// An input now open on `fd`, whose fstat is `info` (null when the system
// could not give one): remembered as an input for the rest of the run, and a
// regular file held shared. Gives 0, or MS-DOS error 32 when another run
// writes the file.
int holdInput(int fd, const struct stat* info, InputLock lock);

// The report now open on `fd` for writing and not yet emptied, whose fstat is
// `info` (null when the system could not give one). Gives 0 when it may be
// emptied: it is no input of this run, and a regular file is now held
// exclusive. Gives 5 when it is an input, or when it cannot be told whether
// it is one; 32 when another run reads or writes it.
int holdReport(int fd, const struct stat* info);

// The check of holdReport alone, for a report already held: 0 when the
// file `info` describes is no input of this run, 5 when it is one or cannot
// be told apart from one.
int notAnInput(const struct stat* info);

// Holds a report open for writing on `fd` exclusive, as holdReport holds
// the report of a run: 0, or MS-DOS error 32 when another run reads or
// writes it.
int lockAsReport(int fd);

// A descriptor of the statement mode's draft at `path` (system/
// statement_host.h), made a moment before and empty (or of the report it
// holds, while the new bytes are compared with it), for the caller to take
// over, and what the file is (`*seen`: device and inode, where a new draft
// needs no more); -1 when `path` is not the draft in hand or it was taken.
int takeDraft(const std::string& path, struct stat* seen);

// Whether `fd` is the descriptor takeDraft handed out, which the
// converter's close leaves open for the statement mode (its draft's bits and
// rename), noting `*size`, the bytes the converter left in it (null: not
// known).
bool keepsDraft(int fd, const std::uint64_t* size);

// Where the statement mode compares a report's new bytes with the old ones,
// the blocks of `fd` (the converter's handle of the draft, just started)
// compare them (posix_blocks.h); nothing otherwise.
void compareIfHeld(int fd);

// The statement mode's statement at `path`, opened without waiting a
// moment before, for the caller to take over, with its fstat in `*seen`;
// -1 when `path` is not the statement taken or it was taken already.
int takeStatement(const std::string& path, struct stat* seen);

// Forgets every input: for the contract tests, which make many runs' opens
// in one process, and for the statement mode, which starts each run inside
// the process afresh (os::forgetOpenedFiles). A run never calls it.
void forgetInputs();

}  // namespace tolvek::os
