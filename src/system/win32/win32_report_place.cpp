// SPDX-License-Identifier: MIT
// Win32 side of the statement mode's report placement (statement_host.h):
// one statement's folder, statement and report held (win32_held.h), the
// draft made beside them (win32_draft.cpp), then put in the report's place
// (win32_report_rename.cpp) or removed. What is held changes only under the
// endings' lock (win32_endings.h): an ending removes the draft in hand from
// a thread of its own.
#include "system/win32/win32_report_place.h"

#include <cstring>
#include <vector>

#include "system/failure_codes.h"
#include "system/path_names.h"
#include "system/reserved_names.h"
#include "system/statement_host.h"
#include "system/win32/win32_endings.h"
#include "system/win32/win32_errors.h"
#include "system/win32/win32_guard.h"
#include "system/win32/win32_held.h"
#include "system/win32/win32_path.h"

namespace tolvek::os {

HeldFiles held;

void closeHeld(HANDLE* handle) {
  if (*handle != nullptr) {
    ::CloseHandle(*handle);
    *handle = nullptr;
  }
}

namespace {

// Everything held for the statement let go; no draft in hand (a draft put
// in place is the report now, and stays).
void letGo() {
  closeHeld(&held.draft);
  closeHeld(&held.statement);
  closeHeld(&held.report);
  closeHeld(&held.folder);
  held.draftTaken = false;
  held.draftSizeKnown = false;
  held.statementNoted = false;
  held.firstKept = false;
  held.statementRead = false;
  held.reportReadable = false;
  held.comparing = false;
  held.unchanged = false;
}

}  // namespace

void removeDraftInHand() {
  if (held.draft == nullptr) {
    return;
  }
  FILE_DISPOSITION_INFO removal = {};
  removal.DeleteFile = TRUE;
  if (!::SetFileInformationByHandle(held.draft, FileDispositionInfo, &removal, sizeof removal)) {
    ::DeleteFileW(held.draftPath.c_str());
  }
}

bool sameFileSeen(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

bool seenAt(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* seen, bool followLink) {
  const HANDLE look = ::CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
      nullptr);
  if (look == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool seenNow = ::GetFileInformationByHandle(look, seen) != 0;
  ::CloseHandle(look);
  return seenNow;
}

namespace {

// The folder the report goes in, as a folder's own name opens it: "." for
// none, a drive's current folder as "C:.", a separator at the end without
// it but for a root.
std::wstring folderToOpen(const std::string& folderPart) {
  if (folderPart.empty()) {
    return L".";
  }
  std::wstring wide = widePath(folderPart);
  if (wide.rfind(L"\\\\?\\", 0) != 0) {
    return widePath(folderPart + ".");
  }
  // A \\?\ name is taken as it is, with no "." looked up.
  if (wide.size() > 1 && (wide.back() == L'\\' || wide.back() == L'/') &&
      wide[wide.size() - 2] != L':') {
    wide.pop_back();
  }
  return wide;
}

// The report opened for writing, and for reading too where the runner may,
// so that new bytes can be compared with the old; else null and the error.
HANDLE openReport(bool* readable, DWORD* error) {
  constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_DELETE;
  constexpr DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  constexpr DWORD access = GENERIC_WRITE | FILE_READ_ATTRIBUTES;
  HANDLE file = ::CreateFileW(held.reportPath.c_str(), access | GENERIC_READ, sharing, nullptr,
                              OPEN_EXISTING, flags, nullptr);
  *readable = file != INVALID_HANDLE_VALUE;
  *error = *readable ? 0 : ::GetLastError();
  if (*error == ERROR_ACCESS_DENIED) {
    file = ::CreateFileW(held.reportPath.c_str(), access, sharing, nullptr, OPEN_EXISTING, flags,
                         nullptr);
    *error = file != INVALID_HANDLE_VALUE ? 0 : ::GetLastError();
  }
  return file != INVALID_HANDLE_VALUE ? file : nullptr;
}

}  // namespace

int holdExistingReport() {
  for (int look = 0; look < 16; ++look) {
    bool readable = false;
    DWORD error = 0;
    const HANDLE file = openReport(&readable, &error);
    if (file == nullptr) {
      return error == ERROR_FILE_NOT_FOUND ? 0 : win32::placeFailureOf(error);
    }
    BY_HANDLE_FILE_INFORMATION seen;
    // A link or anything but a file was refused by the checks; one put in
    // its place since is not written over, nor a file the converter's own
    // open would refuse.
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &seen) ||
        (seen.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                  attributesNoReportOverwrites)) != 0 ||
        leadsElsewhere(file, held.reportPath)) {
      ::CloseHandle(file);
      return failure::accessDenied;
    }
    BY_HANDLE_FILE_INFORMATION named;
    if (seenAt(held.reportPath, &named, false) && sameFileSeen(seen, named)) {
      held.report = file;
      held.reportSeen = seen;
      held.reportReadable = readable;
      return 0;
    }
    ::CloseHandle(file);
  }
  return failure::systemError;
}

namespace {

int holdAll(const std::string& statementUtf8, const std::string& reportUtf8) {
  const std::string folderPart = reportUtf8.substr(0, nameStart(reportUtf8));
  const HANDLE opened = ::CreateFileW(folderToOpen(folderPart).c_str(), FILE_TRAVERSE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    return win32::placeFailureOf(::GetLastError());
  }
  held.folder = opened;
  held.statementName = statementUtf8;
  held.statementPath = widePath(statementUtf8);
  held.reportName = reportUtf8;
  held.reportPath = widePath(reportUtf8);
  // Shared with every other opener, as long as it leaves this read alone: a
  // run that writes the statement holds it without sharing and so comes
  // first or not at all; one who changes it meanwhile is seen before the
  // report is put in place. One that cannot be opened, or a name Windows
  // keeps for a device, is the converter's own open to judge.
  if (!namesReservedDevice(held.statementPath.c_str())) {
    const HANDLE read = ::CreateFileW(held.statementPath.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (read != INVALID_HANDLE_VALUE) {
      held.statement = read;
      held.statementNoted = ::GetFileType(read) == FILE_TYPE_DISK &&
                            ::GetFileInformationByHandle(read, &held.statementSeen) != 0;
    }
  }
  // A report named like a device is no file to hold (nor is its statement,
  // whose name it shares: the converter's own open refuses that first).
  if (!namesReservedDevice(held.reportPath.c_str())) {
    if (const int code = holdExistingReport()) {
      return code;
    }
  }
  // A report that can be read is compared first: the draft is made only
  // where the bytes differ (win32_draft.cpp), under a name no file has.
  if (held.report != nullptr && held.reportReadable) {
    held.comparing = true;
    held.folderPart = folderPart;
    held.draftName = folderPart + ".tolvek_m-unfinished-report-";
    return 0;
  }
  return makeDraft(folderPart);
}

}  // namespace

int holdReport(const std::string& statementPath, const std::string& reportPath,
               std::string* draftPath) {
  const bool taken = lockPlacement();
  letGo();
  const int code = holdAll(statementPath, reportPath);
  if (code != 0) {
    letGo();
  } else {
    *draftPath = held.draftName;
  }
  unlockPlacement(taken);
  return code;
}

int placeReport() {
  // An ending from here waits for the line that says what happened.
  holdEndings();
  const int code = placeHeld();
  if (code != 0) {
    removeDraftInHand();
  }
  letGo();
  return code;
}

void dropReport() {
  const bool taken = lockPlacement();
  removeDraftInHand();
  letGo();
  unlockPlacement(taken);
}

}  // namespace tolvek::os
