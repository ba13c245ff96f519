// SPDX-License-Identifier: MIT
// The draft a statement's new report is written into (win32_held.h): made
// at the hold, or at the first difference from the old report where the
// new bytes are compared with it (win32_report_place.h).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "system/statement_host.h"
#include "system/win32/win32_blocks.h"
#include "system/win32/win32_draft_name.h"
#include "system/win32/win32_endings.h"
#include "system/win32/win32_errors.h"
#include "system/win32/win32_held.h"
#include "system/win32/win32_path.h"

namespace tolvek::os {

int makeDraft(const std::string& folderPart) {
  const DWORD access = GENERIC_WRITE | DELETE;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = folderPart + freshDraftName();
    const std::wstring path = widePath(name);
    const HANDLE made =
        ::CreateFileW(path.c_str(), access, FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
      held.draftPath = path;
      held.draftName = name;
      held.draft = made;
      return 0;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return win32::placeFailureOf(error);
    }
  }
  return placeCollided;
}

namespace {

// The error a write of the converter's meets where no draft could be made
// at the first difference: the one the POSIX host's write meets.
DWORD errorOfPlaceFailure(int code) {
  switch (code) {
    case failure::writeProtected:
      return ERROR_WRITE_PROTECT;
    case failure::diskFull:
      return ERROR_DISK_FULL;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// The old report's first `equal` bytes into the draft.
DWORD copyEqualPart(std::uint64_t equal) {
  std::uint8_t buffer[blockSize];
  for (std::uint64_t copied = 0; copied < equal;) {
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(copied);
    where.OffsetHigh = static_cast<DWORD>(copied >> 32);
    const DWORD wanted = static_cast<DWORD>(std::min<std::uint64_t>(sizeof buffer, equal - copied));
    DWORD got = 0;
    if (!::ReadFile(held.report, buffer, wanted, &got, &where)) {
      const DWORD error = ::GetLastError();
      return error != 0 && error != ERROR_HANDLE_EOF ? error : ERROR_READ_FAULT;
    }
    if (got == 0) {
      return ERROR_READ_FAULT;
    }
    if (const DWORD error = writeWhole(held.draft, buffer, got)) {
      return error;
    }
    copied += got;
  }
  return 0;
}

}  // namespace

DWORD divergedFromReport(std::uint64_t equal, HANDLE* into) {
  const bool taken = lockPlacement();
  const int code = makeDraft(held.folderPart);
  unlockPlacement(taken);
  if (code != 0) {
    return errorOfPlaceFailure(code);
  }
  held.comparing = false;
  if (const DWORD error = copyEqualPart(equal)) {
    return error;
  }
  *into = held.draft;
  return 0;
}

void reportUnchanged() {
  held.unchanged = true;
}

}  // namespace tolvek::os
