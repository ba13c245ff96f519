// SPDX-License-Identifier: MIT
// The statement mode's own files (its statement and the draft its report is
// written into, both named through an alias) read and written in large
// blocks. Nobody sees a draft before it is renamed into place whole, so its
// writes need not reach the system line by line as a report of the settings
// run does; the converter asks for the same bytes in the same pieces and
// gets the same answers, in far fewer system calls. Errors come back as
// errno values for the backend to translate.
#pragma once

#include <cstdint>

namespace tolvek::os {

// From now on `fd` (just opened) is read, or written, in blocks.
void startBlocks(int fd, bool writing);

// Whether `fd` is read or written in blocks.
bool inBlocks(int fd);

// Fills `buffer` with up to `wanted` bytes, short only at the file's end:
// 0, or the errno of a read that failed (nothing is delivered then).
int readInBlocks(int fd, std::uint8_t* buffer, int wanted, int* delivered);

// Takes `count` bytes, handing the block kept so far to the system when
// they would not fit: 0, or the errno of the write that failed. A full
// disk takes nothing of the bytes (`accepted` 0), as a short write does.
int writeInBlocks(int fd, const std::uint8_t* bytes, int count, int* accepted);

// Hands what is kept to the system and forgets `fd`, before its close: 0,
// or the errno of the write that failed. Writing, `*size` is how many bytes
// the file holds (the equal bytes of a comparison included).
int finishBlocks(int fd, std::uint64_t* size);

// From now on the bytes written to `fd` (just started, for writing) are
// compared with those of `old` from its start, and reach no file while they
// equal them: a report whose bytes would not change is left alone. At the
// first difference (or at the finish, where `old` is longer)
// `diverged(equal, &into)` is called; it gives `into` the descriptor of the
// file the bytes are to go to, which holds the `equal` bytes that came
// first, and gives 0 or an errno. The blocks of `fd` then go on into that
// file as any. Where every byte equalled `old` to its end, finishBlocks
// calls `same()` instead.
void compareBlocks(int fd, int old, int (*diverged)(std::uint64_t equal, int* into),
                   void (*same)());

// Whether an errno means a full disk (or the file-size limit).
bool fullDisk(int error);

}  // namespace tolvek::os
