// SPDX-License-Identifier: MIT
// The statement and the draft the hold took (win32_held.h), as the
// converter's open and create and the statement's checks take them over.
#include <cstdint>
#include <string>

#include "system/statement_host.h"
#include "system/win32/win32_held.h"
#include "system/win32/win32_report_place.h"

namespace tolvek::os {

HANDLE takeDraft(const std::string& path) {
  // Compared, the converter writes to the old report's handle until the
  // first difference gives its blocks a draft to go to.
  const HANDLE own = held.comparing ? held.report : held.draft;
  if (own == nullptr || held.draftTaken || path != held.draftName) {
    return nullptr;
  }
  held.draftTaken = true;
  return own;
}

HANDLE comparedReport() {
  return held.comparing ? held.report : nullptr;
}

void draftClosed(std::uint64_t written, bool whole) {
  held.draftSizeKnown = whole;
  held.draftWritten = written;
}

bool takeStatement(const std::string& path, TakenStatement* taken) {
  if (held.statement == nullptr || path != held.statementName) {
    return false;
  }
  const HANDLE handle = held.statement;
  held.statement = nullptr;
  // The converter reads from the first byte: the block the checks read is
  // its start, and the file pointer stands after it (set again, as a read
  // from an offset need not move it); else the pointer goes back to the
  // first byte. Where it cannot be set, the converter's own open reads the
  // file by its name instead.
  LARGE_INTEGER at = {};
  const bool kept = held.firstKept && held.statementNoted;
  if (kept) {
    at.QuadPart = held.firstCount;
  }
  const bool ended = kept && held.firstCount < statementBlockSize;
  if (!ended && (kept || held.statementRead) &&
      !::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) {
    ::CloseHandle(handle);
    return false;
  }
  taken->handle = handle;
  taken->seen = held.statementNoted ? &held.statementSeen : nullptr;
  taken->block = kept ? held.firstBlock : nullptr;
  taken->count = kept ? held.firstCount : 0;
  return true;
}

// The checks look at the file the converter is to read, through the handle
// holdReport took: no second open by name.
FileKind heldStatementKind() {
  if (held.statement == nullptr) {
    return FileKind::missing;
  }
  // A disk file's attributes were noted at its hold.
  if (held.statementNoted) {
    return (held.statementSeen.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? FileKind::folder
               : FileKind::regular;
  }
  return kindOfHandle(held.statement);
}

bool readHeldStatement(bool (*piece)(void* context, const std::uint8_t* bytes, int count),
                       void* context) {
  if (heldStatementKind() != FileKind::regular) {
    return false;
  }
  // The first block stays for the converter while no later one is read
  // over it.
  held.firstKept = false;
  for (std::uint64_t at = 0;;) {
    // From the offset given, whatever the file pointer.
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    held.statementRead = true;
    if (!::ReadFile(held.statement, held.firstBlock, sizeof held.firstBlock, &got, &where)) {
      return ::GetLastError() == ERROR_HANDLE_EOF;
    }
    held.firstKept = at == 0 && got > 0;
    held.firstCount = got;
    if (got == 0 || !piece(context, held.firstBlock, static_cast<int>(got))) {
      return true;
    }
    // A disk file's read comes back short only at its end: no second read
    // is needed to learn it.
    if (got < sizeof held.firstBlock) {
      return true;
    }
    held.firstKept = false;
    at += got;
  }
}

std::uint64_t draftSize() {
  if (held.draftSizeKnown) {
    return held.draftWritten;
  }
  LARGE_INTEGER size = {};
  return held.draft != nullptr && ::GetFileSizeEx(held.draft, &size)
             ? static_cast<std::uint64_t>(size.QuadPart)
             : 0;
}

}  // namespace tolvek::os
