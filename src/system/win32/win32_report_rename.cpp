// SPDX-License-Identifier: MIT
// The statement mode's draft put in its report's place (win32_held.h):
// through its handle where the system can, else by name, never over a
// report it does not hold.
#include <cstring>
#include <vector>

#include "system/failure_codes.h"
#include "system/reserved_names.h"
#include "system/statement_host.h"
#include "system/win32/win32_errors.h"
#include "system/win32/win32_held.h"
#include "system/win32/win32_path.h"

namespace tolvek::os {
namespace {

// The rename class with POSIX semantics: Windows 10 1709 and later know it
// by this number (FileRenameInfoEx); the headers name it for newer targets
// only.
constexpr auto renameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// Whether the statement's name still leads to the file that was read, with
// the size and time of last change it had when its reading began.
bool statementUnchanged() {
  BY_HANDLE_FILE_INFORMATION now;
  return seenAt(held.statementPath, &now, true) && sameFileSeen(now, held.statementSeen) &&
         now.nFileSizeHigh == held.statementSeen.nFileSizeHigh &&
         now.nFileSizeLow == held.statementSeen.nFileSizeLow &&
         now.ftLastWriteTime.dwLowDateTime == held.statementSeen.ftLastWriteTime.dwLowDateTime &&
         now.ftLastWriteTime.dwHighDateTime == held.statementSeen.ftLastWriteTime.dwHighDateTime;
}

// The draft's attributes as the report's: no longer hidden (the attribute
// goes with the file through its rename), the replaced report's "not
// content indexed" and time of creation, as a report written over in place
// keeps them. 0, or the error that left it hidden.
DWORD showDraft(const BY_HANDLE_FILE_INFORMATION* replaced) {
  FILE_BASIC_INFO basic = {};  // times of 0 stay as they are
  basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
  if (replaced != nullptr) {
    basic.FileAttributes |= replaced->dwFileAttributes & FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    basic.CreationTime.LowPart = replaced->ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(replaced->ftCreationTime.dwHighDateTime);
  }
  if (::SetFileInformationByHandle(held.draft, FileBasicInfo, &basic, sizeof basic)) {
    return 0;
  }
  const DWORD error = ::GetLastError();
  // A file system that keeps no such attribute never hid it.
  BY_HANDLE_FILE_INFORMATION now;
  return ::GetFileInformationByHandle(held.draft, &now) &&
                 (now.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) == 0
             ? 0
             : error;
}

// The draft renamed through its handle onto `target`, a full path: 0 or
// the error.
DWORD renameDraft(const std::wstring& target, FILE_INFO_BY_HANDLE_CLASS kind, DWORD flags) {
  const std::size_t bytes = target.size() * sizeof(wchar_t);
  const std::size_t size = sizeof(FILE_RENAME_INFO) + bytes;
  std::vector<ULONGLONG> buffer(size / sizeof(ULONGLONG) + 1, 0);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  // ReplaceIfExists is the first byte of Flags.
  info->Flags = flags;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(bytes);
  std::memcpy(info->FileName, target.data(), bytes);
  return ::SetFileInformationByHandle(held.draft, kind, info, static_cast<DWORD>(size))
             ? 0
             : ::GetLastError();
}

bool alreadyExists(DWORD error) {
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// What a refused rename comes to. Refused as access denied where the
// runner may remove the report (a handle that would delete it opens), or
// another program holds it without sharing that, the report is open
// elsewhere: Wine refuses to put a file over one that another process has
// open, whatever its sharing, and so does Windows without POSIX semantics.
int renameRefused(DWORD error) {
  if (error == ERROR_ACCESS_DENIED) {
    const HANDLE probe = ::CreateFileW(
        held.reportPath.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      ::CloseHandle(probe);
      return failure::systemError;
    }
    if (::GetLastError() == ERROR_SHARING_VIOLATION) {
      return failure::systemError;
    }
  }
  return win32::placeFailureOf(error);
}

// The draft over the report held: with POSIX semantics, which replace a
// file open with delete shared, as the held report is. Where the system has
// none (before Windows 10 1709, FAT, some network drives, Wine) or refuses
// it, the report is let go the moment before a rename by name, which no
// open file survives: another run that opens it in that moment keeps it,
// and this rename fails.
int replaceHeldReport() {
  if (renameDraft(absoluteWidePath(held.reportName), renameInfoEx,
                  FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS) == 0) {
    return 0;
  }
  closeHeld(&held.report);
  if (::MoveFileExW(held.draftPath.c_str(), held.reportPath.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return renameRefused(::GetLastError());
}

// The draft onto the report's name where nothing is there: never over a
// report that appeared meanwhile. 0, ERROR_ALREADY_EXISTS, or another error.
DWORD renameOntoNothing() {
  const DWORD error = renameDraft(absoluteWidePath(held.reportName), FileRenameInfo, 0);
  if (error == 0 || alreadyExists(error)) {
    return error == 0 ? 0 : ERROR_ALREADY_EXISTS;
  }
  if (::MoveFileExW(held.draftPath.c_str(), held.reportPath.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  const DWORD moved = ::GetLastError();
  return alreadyExists(moved) ? ERROR_ALREADY_EXISTS : moved;
}

}  // namespace

int placeHeld() {
  if (held.statementNoted && !statementUnchanged()) {
    return placeStatementChanged;
  }
  if (namesReservedDevice(held.reportPath.c_str())) {
    return failure::accessDenied;
  }
  // Its bytes would not change: the report is left as it is, date and all.
  if (held.unchanged) {
    return 0;
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (held.report != nullptr) {
      if (const DWORD error = showDraft(&held.reportSeen)) {
        return win32::placeFailureOf(error);
      }
      return replaceHeldReport();
    }
    if (const DWORD error = showDraft(nullptr)) {
      return win32::placeFailureOf(error);
    }
    const DWORD error = renameOntoNothing();
    if (error == 0) {
      return 0;
    }
    if (error != ERROR_ALREADY_EXISTS) {
      return renameRefused(error);
    }
    // Another run made the report meanwhile: it is held as one that was
    // there, and replaced.
    if (const int code = holdExistingReport()) {
      return code;
    }
  }
  return failure::systemError;
}

}  // namespace tolvek::os
