// SPDX-License-Identifier: MIT
// Win32 side of the statement mode's report placement (statement_host.h):
// one statement's folder, statement and report held, the draft made beside
// them, then put in the report's place or removed. What is held changes
// only under the endings' lock (win32_endings.h): an ending removes the
// draft in hand from a thread of its own.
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
#include "system/win32/win32_path.h"
#include "system/win32/win32_random.h"

namespace tolvek::os {

namespace {

// The rename class with POSIX semantics: Windows 10 1709 and later know it
// by this number (FileRenameInfoEx); the headers name it for newer targets
// only.
constexpr auto renameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// One statement's files while its report is held (holdReport until
// placeReport or dropReport). The folder is held without delete sharing,
// so that it is neither renamed nor removed meanwhile and its path leads to
// it throughout: Win32 opens by path only.
HANDLE folder = nullptr;
HANDLE draft = nullptr;  // in hand while not null
std::wstring draftPath;
std::string draftName;  // as the converter's create is given it (UTF-8)
bool draftTaken = false;
// The bytes the converter wrote into the draft, once it gave it back.
bool draftSizeKnown = false;
std::uint64_t draftWritten = 0;
HANDLE statement = nullptr;  // until the converter's open takes it
// The statement's first block as the checks read it, while no later one
// took its place: `firstCount` bytes, the file pointer just after them.
std::uint8_t firstBlock[statementBlockSize];
bool firstKept = false;
DWORD firstCount = 0;
bool statementRead = false;  // its file pointer left the first byte
std::string statementName;
std::wstring statementPath;
bool statementNoted = false;
BY_HANDLE_FILE_INFORMATION statementSeen = {};
// The report that exists, held for writing until it is replaced.
HANDLE report = nullptr;
std::string reportName;
std::wstring reportPath;
BY_HANDLE_FILE_INFORMATION reportSeen = {};

void closeHeld(HANDLE* handle) {
  if (*handle != nullptr) {
    ::CloseHandle(*handle);
    *handle = nullptr;
  }
}

// Everything held for the statement let go; no draft in hand (a draft put
// in place is the report now, and stays).
void letGo() {
  closeHeld(&draft);
  closeHeld(&statement);
  closeHeld(&report);
  closeHeld(&folder);
  draftTaken = false;
  draftSizeKnown = false;
  statementNoted = false;
  firstKept = false;
  statementRead = false;
}

}  // namespace

void removeDraftInHand() {
  if (draft == nullptr) {
    return;
  }
  FILE_DISPOSITION_INFO removal = {};
  removal.DeleteFile = TRUE;
  if (!::SetFileInformationByHandle(draft, FileDispositionInfo, &removal, sizeof removal)) {
    ::DeleteFileW(draftPath.c_str());
  }
}

namespace {

bool sameFileSeen(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// What a name leads to now, looked at through a handle that reads no data
// (so no share mode refuses it) and never through a link at the name.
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

// The report by that name, when one is there: opened for writing without
// being emptied (so the runner's right to write it is checked) and shared
// with readers alone, as a run's report holds other writers off; never
// through a link. A handle taken on a file that another run renamed away
// holds nothing: the name must still lead to the file held, else it is
// looked at again. Gives 0 (`report` stays null when none is there) or a
// failure code.
int holdExistingReport() {
  for (int look = 0; look < 16; ++look) {
    const HANDLE held =
        ::CreateFileW(reportPath.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      return error == ERROR_FILE_NOT_FOUND ? 0 : win32::placeFailureOf(error);
    }
    BY_HANDLE_FILE_INFORMATION seen;
    // A link or anything but a file was refused by the checks; one put in
    // its place since is not written over, nor a file the converter's own
    // open would refuse.
    if (::GetFileType(held) != FILE_TYPE_DISK || !::GetFileInformationByHandle(held, &seen) ||
        (seen.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                  attributesNoReportOverwrites)) != 0 ||
        leadsElsewhere(held, reportPath)) {
      ::CloseHandle(held);
      return failure::accessDenied;
    }
    BY_HANDLE_FILE_INFORMATION named;
    if (seenAt(reportPath, &named, false) && sameFileSeen(seen, named)) {
      report = held;
      reportSeen = seen;
      return 0;
    }
    ::CloseHandle(held);
  }
  return failure::systemError;
}

// Random bytes drawn from the system a few names' worth at a time, each
// byte handed out once and then forgotten.
bool takeRandom(std::uint8_t* bytes, int count) {
  static std::uint8_t pool[64];
  static int left = 0;
  if (left < count) {
    if (!randomBytes(pool, sizeof pool)) {
      return false;
    }
    left = sizeof pool;
  }
  left -= count;
  std::memcpy(bytes, pool + left, static_cast<std::size_t>(count));
  std::memset(pool + left, 0, static_cast<std::size_t>(count));
  return true;
}

// A name for a draft that nobody can predict: a shared folder's other users
// cannot lay a file or a link in its way beforehand.
std::string freshDraftName() {
  std::uint8_t random[8] = {};
  if (!takeRandom(random, sizeof random)) {
    // No random source: the time and the process still make a name that
    // the exclusive create checks.
    LARGE_INTEGER now = {};
    ::QueryPerformanceCounter(&now);
    const std::uint64_t mixed = static_cast<std::uint64_t>(now.QuadPart) ^
                                (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 40) ^
                                ::GetTickCount64();
    std::memcpy(random, &mixed, sizeof random);
  }
  static const char hex[] = "0123456789abcdef";
  std::string name = ".tolvek_m-unfinished-report-";
  for (const std::uint8_t byte : random) {
    name += hex[byte >> 4];
    name += hex[byte & 15];
  }
  return name;
}

// The draft beside the report, created exclusively (never over anything
// at its name, a link included) and hidden: 0, a failure code, or
// placeCollided when every fresh name was taken. It has the folder's
// access rules, as a new file there has, and nobody else may read it while
// it is open, whoever those rules let in: the report it replaces may have
// been private. Deleting is shared, for an ending to remove it by name
// where its handle cannot.
int makeDraft(const std::string& folderPart) {
  const DWORD access = GENERIC_WRITE | DELETE;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = folderPart + freshDraftName();
    const std::wstring path = widePath(name);
    const HANDLE made =
        ::CreateFileW(path.c_str(), access, FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
      draftPath = path;
      draftName = name;
      draft = made;
      return 0;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return win32::placeFailureOf(error);
    }
  }
  return placeCollided;
}

int holdAll(const std::string& statementUtf8, const std::string& reportUtf8) {
  const std::string folderPart = reportUtf8.substr(0, nameStart(reportUtf8));
  const HANDLE opened = ::CreateFileW(folderToOpen(folderPart).c_str(), FILE_TRAVERSE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    return win32::placeFailureOf(::GetLastError());
  }
  folder = opened;
  statementName = statementUtf8;
  statementPath = widePath(statementUtf8);
  reportName = reportUtf8;
  reportPath = widePath(reportUtf8);
  // Shared with every other opener, as long as it leaves this read alone: a
  // run that writes the statement holds it without sharing and so comes
  // first or not at all; one who changes it meanwhile is seen before the
  // report is put in place. One that cannot be opened, or a name Windows
  // keeps for a device, is the converter's own open to judge.
  if (!namesReservedDevice(statementPath.c_str())) {
    const HANDLE read = ::CreateFileW(statementPath.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (read != INVALID_HANDLE_VALUE) {
      statement = read;
      statementNoted = ::GetFileType(read) == FILE_TYPE_DISK &&
                       ::GetFileInformationByHandle(read, &statementSeen) != 0;
    }
  }
  // A report named like a device is no file to hold (nor is its statement,
  // whose name it shares: the converter's own open refuses that first).
  if (!namesReservedDevice(reportPath.c_str())) {
    if (const int code = holdExistingReport()) {
      return code;
    }
  }
  return makeDraft(folderPart);
}

// Whether the statement's name still leads to the file that was read, with
// the size and time of last change it had when its reading began.
bool statementUnchanged() {
  BY_HANDLE_FILE_INFORMATION now;
  return seenAt(statementPath, &now, true) && sameFileSeen(now, statementSeen) &&
         now.nFileSizeHigh == statementSeen.nFileSizeHigh &&
         now.nFileSizeLow == statementSeen.nFileSizeLow &&
         now.ftLastWriteTime.dwLowDateTime == statementSeen.ftLastWriteTime.dwLowDateTime &&
         now.ftLastWriteTime.dwHighDateTime == statementSeen.ftLastWriteTime.dwHighDateTime;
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
  if (::SetFileInformationByHandle(draft, FileBasicInfo, &basic, sizeof basic)) {
    return 0;
  }
  const DWORD error = ::GetLastError();
  // A file system that keeps no such attribute never hid it.
  BY_HANDLE_FILE_INFORMATION now;
  return ::GetFileInformationByHandle(draft, &now) &&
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
  return ::SetFileInformationByHandle(draft, kind, info, static_cast<DWORD>(size))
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
        reportPath.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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
  if (renameDraft(absoluteWidePath(reportName), renameInfoEx,
                  FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS) == 0) {
    return 0;
  }
  closeHeld(&report);
  if (::MoveFileExW(draftPath.c_str(), reportPath.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return renameRefused(::GetLastError());
}

// The draft onto the report's name where nothing is there: never over a
// report that appeared meanwhile. 0, ERROR_ALREADY_EXISTS, or another error.
DWORD renameOntoNothing() {
  const DWORD error = renameDraft(absoluteWidePath(reportName), FileRenameInfo, 0);
  if (error == 0 || alreadyExists(error)) {
    return error == 0 ? 0 : ERROR_ALREADY_EXISTS;
  }
  if (::MoveFileExW(draftPath.c_str(), reportPath.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  const DWORD moved = ::GetLastError();
  return alreadyExists(moved) ? ERROR_ALREADY_EXISTS : moved;
}

int placeHeld() {
  if (statementNoted && !statementUnchanged()) {
    return placeStatementChanged;
  }
  if (namesReservedDevice(reportPath.c_str())) {
    return failure::accessDenied;
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (report != nullptr) {
      if (const DWORD error = showDraft(&reportSeen)) {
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

}  // namespace

int holdReport(const std::string& statementPath, const std::string& reportPath,
               std::string* draftPath) {
  const bool taken = lockPlacement();
  letGo();
  const int code = holdAll(statementPath, reportPath);
  if (code != 0) {
    letGo();
  } else {
    *draftPath = draftName;
  }
  unlockPlacement(taken);
  return code;
}

HANDLE takeDraft(const std::string& path) {
  if (draft == nullptr || draftTaken || path != draftName) {
    return nullptr;
  }
  draftTaken = true;
  return draft;
}

void draftClosed(std::uint64_t written, bool whole) {
  draftSizeKnown = whole;
  draftWritten = written;
}

bool takeStatement(const std::string& path, TakenStatement* taken) {
  if (statement == nullptr || path != statementName) {
    return false;
  }
  const HANDLE handle = statement;
  statement = nullptr;
  // The converter reads from the first byte: the block the checks read is
  // its start, and the file pointer stands after it (set again, as a read
  // from an offset need not move it); else the pointer goes back to the
  // first byte. Where it cannot be set, the converter's own open reads the
  // file by its name instead.
  LARGE_INTEGER at = {};
  const bool kept = firstKept && statementNoted;
  if (kept) {
    at.QuadPart = firstCount;
  }
  const bool ended = kept && firstCount < statementBlockSize;
  if (!ended && (kept || statementRead) && !::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) {
    ::CloseHandle(handle);
    return false;
  }
  taken->handle = handle;
  taken->seen = statementNoted ? &statementSeen : nullptr;
  taken->block = kept ? firstBlock : nullptr;
  taken->count = kept ? firstCount : 0;
  return true;
}

// The checks look at the file the converter is to read, through the handle
// holdReport took: no second open by name.
FileKind heldStatementKind() {
  if (statement == nullptr) {
    return FileKind::missing;
  }
  // A disk file's attributes were noted at its hold.
  if (statementNoted) {
    return (statementSeen.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::folder
                                                                            : FileKind::regular;
  }
  return kindOfHandle(statement);
}

bool readHeldStatement(bool (*piece)(void* context, const std::uint8_t* bytes, int count),
                       void* context) {
  if (heldStatementKind() != FileKind::regular) {
    return false;
  }
  // The first block stays for the converter while no later one is read
  // over it.
  firstKept = false;
  for (std::uint64_t at = 0;;) {
    // From the offset given, whatever the file pointer.
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    statementRead = true;
    if (!::ReadFile(statement, firstBlock, sizeof firstBlock, &got, &where)) {
      return ::GetLastError() == ERROR_HANDLE_EOF;
    }
    firstKept = at == 0 && got > 0;
    firstCount = got;
    if (got == 0 || !piece(context, firstBlock, static_cast<int>(got))) {
      return true;
    }
    // A disk file's read comes back short only at its end: no second read
    // is needed to learn it.
    if (got < sizeof firstBlock) {
      return true;
    }
    firstKept = false;
    at += got;
  }
}

std::uint64_t draftSize() {
  if (draftSizeKnown) {
    return draftWritten;
  }
  LARGE_INTEGER size = {};
  return draft != nullptr && ::GetFileSizeEx(draft, &size)
             ? static_cast<std::uint64_t>(size.QuadPart)
             : 0;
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
