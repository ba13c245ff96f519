// SPDX-License-Identifier: MIT
// Win32 side of the statement mode's looks at files (statement_host.h):
// the facts of a path, a folder's entries and a file's bytes; its names,
// command line and words to the user are in win32_path.cpp,
// win32_arguments.cpp and win32_console_text.cpp. Every name goes through
// the wide-character calls, as UTF-8 on our side (wide_text.h), so
// Cyrillic, "%", "!", "^" and "&" are plain characters of a name; no code
// page and no command interpreter comes between.
#include <windows.h>

#include "system/os.h"
#include "system/reserved_names.h"
#include "system/statement_host.h"
#include "system/wide_text.h"
#include "system/win32/win32_guard.h"
#include "system/win32/win32_path.h"
#include "system/win32/win32_report_place.h"

namespace tolvek::os {

FileKind kindOfHandle(HANDLE file) {
  switch (::GetFileType(file)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION information;
      if (!::GetFileInformationByHandle(file, &information)) {
        return FileKind::other;
      }
      return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::folder
                                                                            : FileKind::regular;
    }
    case FILE_TYPE_CHAR:
      return FileKind::device;
    case FILE_TYPE_PIPE:
      return FileKind::pipe;
    default:
      return FileKind::other;
  }
}
namespace {

// What the name of a regular file open on `file` is to it: a link the
// system followed without saying so, or the file's own name, of which the
// file's count of names is told (another name, a short one too, tells
// none: the guard then looks at every file).
void noteName(HANDLE file, const std::string& path, const std::wstring& wide, DWORD names,
              PathFacts* facts) {
  // Where the system marks each link, the name matters only to a file of
  // one name.
  if (!linksHidden() && (facts->link || names != 1)) {
    return;
  }
  const OpenedName name = nameOfOpened(file, wide);
  facts->link = facts->link || (linksHidden() && name == OpenedName::elsewhere);
  if (name == OpenedName::own && !facts->link) {
    facts->links = names;
    noteOwnName(path);
  }
}

}  // namespace

PathFacts pathFacts(const std::string& path) {
  noteOwnName({});
  PathFacts facts;
  const std::wstring wide = widePath(path);
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &attributes)) {
    facts.tooLong = ::GetLastError() == ERROR_FILENAME_EXCED_RANGE;
    // A name the system reserves for a device (nul.htm) may still be a
    // file in the folder's listing: it exists, and is no regular file for
    // the checks, so that the converter's own open judges it. (Only then is
    // the folder searched: under Wine every search for a name reads the
    // whole folder.)
    if (!namesReservedDevice(wide.c_str())) {
      return facts;
    }
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW(wide.c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      ::FindClose(search);
      facts.exists = true;
    }
    return facts;
  }
  facts.exists = true;
  facts.link = (attributes.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // As refusedAsReport judges it, from the same attributes.
  facts.refusedAsReport = (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                          (attributes.dwFileAttributes & attributesNoReportOverwrites) != 0;
  const HANDLE file =
      ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // What cannot be opened to look at is the converter's own open to judge.
    facts.kind = (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::folder
                                                                               : FileKind::missing;
    return facts;
  }
  BY_HANDLE_FILE_INFORMATION information;
  // A name the system takes for a device (nul.htm) is no regular file,
  // whatever the folder holds: the converter's own open judges it.
  if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &information)) {
    facts.kind = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::folder
                                                                                : FileKind::regular;
    facts.size =
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    facts.identified = true;
    facts.volume = information.dwVolumeSerialNumber;
    facts.index =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    if (facts.kind == FileKind::regular) {
      noteName(file, path, wide, information.nNumberOfLinks, &facts);
    }
  }
  ::CloseHandle(file);
  return facts;
}
bool sameFile(const PathFacts& a, const PathFacts& b) {
  return a.identified && b.identified && a.volume == b.volume && a.index == b.index;
}
// Every name the search gives opens through the wide calls: none is left
// out as one that cannot be.
bool listFolder(const std::string& path, std::vector<std::string>* names,
                std::vector<std::string>*) {
  std::wstring pattern = widePath(path);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' &&
      pattern.back() != L':') {
    pattern += L'\\';
  }
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") {
      names->push_back(utf8OfWide(name));
    }
  } while (::FindNextFileW(search, &entry));
  // The search ends at the last entry, or part-way on an error.
  const bool whole = ::GetLastError() == ERROR_NO_MORE_FILES;
  ::FindClose(search);
  return whole;
}

// The search tells no file's identity: every name is looked at.
bool listFolderTelling(const std::string& path, FolderNames* names,
                       std::vector<std::string>* unopenable) {
  return listFolderUntold(path, names, unopenable);
}

FileKind openedKind(const std::string& path) {
  const std::wstring wide = widePath(path);
  // A name the system takes for a device (nul.htm) is the converter's to
  // judge, as in a run from the settings file.
  if (namesReservedDevice(wide.c_str())) {
    return FileKind::missing;
  }
  const HANDLE file =
      ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_CANT_RESOLVE_FILENAME ? FileKind::loop : FileKind::missing;
  }
  const FileKind kind = kindOfHandle(file);
  ::CloseHandle(file);
  return kind;
}

bool readPieces(const std::string& path,
                bool (*piece)(void* context, const std::uint8_t* bytes, int count), void* context) {
  const HANDLE file =
      ::CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  if (kindOfHandle(file) != FileKind::regular) {
    ::CloseHandle(file);
    return false;
  }
  static std::uint8_t buffer[65536];
  bool read = true;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      read = false;
      break;
    }
    if (got == 0 || !piece(context, buffer, static_cast<int>(got))) {
      break;
    }
  }
  ::CloseHandle(file);
  return read;
}

char pathSeparator() {
  return '\\';
}

bool refusedAsReport(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & attributesNoReportOverwrites) != 0;
}
}  // namespace tolvek::os
