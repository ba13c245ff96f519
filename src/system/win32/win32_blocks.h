// SPDX-License-Identifier: MIT
// The statement mode's own files, the statement and the draft its report is
// written into (those the hold took: win32_report_place.h), are read and
// written in blocks. Nobody sees a draft before it is renamed into place
// whole, so its writes need not reach the system line by line as a report
// of the settings run does; the converter asks for the same bytes in the
// same pieces and gets the same answers, in far fewer calls. A report held
// for reading too is compared with the new bytes as they come, as
// posix/posix_blocks.cpp does: they reach no file while they equal the old
// ones, and a report whose bytes would not change is left alone.
// Large enough that the calls per block cost little beside its bytes, small
// enough that the two of them stay a small part of the process.
#pragma once

#include <windows.h>

#include <cstdint>

#include "system/win32/win32_report_place.h"

namespace tolvek::os {

inline constexpr DWORD blockSize = statementBlockSize;

struct Blocks {
  HANDLE handle = nullptr;  // none while null
  // Writing: the handle the bytes go to (`handle`, or the draft made at the
  // first difference from the old report).
  HANDLE out = nullptr;
  // Writing, compared with the old report: its handle (null: none). The
  // bytes written so far all equalled its own.
  HANDLE old = nullptr;
  bool writing = false;
  // The draft the hold lent (win32_report_place.h): given back, not closed.
  bool lent = false;
  DWORD count = 0;     // bytes kept
  DWORD position = 0;  // reading: the next byte to deliver
  bool ended = false;
  std::uint64_t written = 0;  // writing: bytes the file holds
  bool failed = false;        // writing: a write of the system failed
  std::uint8_t bytes[blockSize];
};

// The blocks of `handle`; null when it is read or written unbuffered.
Blocks* blocksOf(HANDLE handle);

// Blocks for `handle`, the first of them `count` bytes read already (a
// statement's checks read them). False when both are in use (never in the
// statement mode): that handle goes unbuffered.
bool startBlocks(HANDLE handle, bool writing, const std::uint8_t* first = nullptr, DWORD count = 0);

// Every byte to the system: 0, or the error that stopped it.
DWORD writeWhole(HANDLE handle, const std::uint8_t* bytes, DWORD count);

int readInBlocks(Blocks& entry, std::uint8_t* buffer, int wanted, int* delivered);

// A full disk takes nothing of the bytes (`accepted` 0), as a short write
// does.
int writeInBlocks(Blocks& entry, const std::uint8_t* bytes, int count, int* accepted);

// Hands what is kept to the system and forgets the handle, before its
// close: 0, or the error of the write that failed. A lent draft goes back
// to the hold with the count of its bytes; compared bytes that equalled
// the old report to its end tell the hold so (reportUnchanged), and where
// the old one is longer they are a difference.
DWORD finishBlocks(Blocks& entry);

// No blocks for any handle: a run ended without closing a file (never: its
// end closes them all) leaves none for a handle that may come again.
void forgetBlocks();

}  // namespace tolvek::os
