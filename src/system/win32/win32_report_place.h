// SPDX-License-Identifier: MIT
// The files the statement mode's holdReport opened for one statement
// (statement_host.h), for the converter's open and create in win32.cpp to
// take over (one open per file per statement), and the draft in hand for an
// ending to remove.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "system/statement_host.h"

namespace tolvek::os {

// What an open handle leads to (win32_statement_host.cpp).
FileKind kindOfHandle(HANDLE file);

// The draft at `path` (UTF-8, as the alias gives it), made a moment before
// and empty (or, compared, the report's: comparedReport): the hold's own
// handle, lent. The converter writes it and
// gives it back by draftClosed, never by closing it: the hold keeps it for
// the draft's attributes, its rename and its removal. Null when `path` is
// not the draft in hand or it was taken.
HANDLE takeDraft(const std::string& path);

// The lent draft given back, with how many bytes were written into it:
// `whole` when every write went through, so that its size is known without
// asking the system.
void draftClosed(std::uint64_t written, bool whole);

// Where the hold made no draft: the report's handle, whose writes the
// blocks compare with the old bytes (win32_blocks.h); null otherwise.
HANDLE comparedReport();

// The first difference from the old report: the draft made, with the
// `equal` bytes that came first, and its handle in `*into` for the bytes to
// go on into. 0, or the error the write that needed it meets.
DWORD divergedFromReport(std::uint64_t equal, HANDLE* into);

// Every byte equalled the old report to its end: it is left as it is.
void reportUnchanged();

// The statement held, as the converter's open takes it over.
struct TakenStatement {
  HANDLE handle = nullptr;  // the caller closes it
  // Its identity and attributes as the hold noted them; null when it is
  // no disk file whose identity the hold could note.
  const BY_HANDLE_FILE_INFORMATION* seen = nullptr;
  // The first block the checks read, when they read no other: `count`
  // bytes from the first, which the converter gets before anything more is
  // read, and the file pointer just after them. Null otherwise: the file
  // pointer is then on the first byte.
  const std::uint8_t* block = nullptr;
  DWORD count = 0;
};

// The statement at `path`, opened for reading a moment before: false when
// `path` is not the statement held, it was taken, or its file pointer
// cannot be set.
bool takeStatement(const std::string& path, TakenStatement* taken);

// The size of the blocks the statement is read in, by the checks and by
// the converter.
inline constexpr DWORD statementBlockSize = 64 * 1024;

// The draft in hand, if any, marked for removal through its handle, which
// needs no sharing of anyone: it goes when its last handle closes, the
// process's at its end too; by name where the system cannot. For an ending,
// which holds the endings' lock (win32_endings.h).
void removeDraftInHand();

}  // namespace tolvek::os
