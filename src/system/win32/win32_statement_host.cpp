// SPDX-License-Identifier: MIT
// Win32 side of the statement mode's services (statement_host.h). Every name goes
// through the wide-character calls, as UTF-8 on our side (wide_text.h), so
// Cyrillic, "%", "!", "^" and "&" are plain characters of a name; no code
// page and no command interpreter comes between.
#include <windows.h>

#include <algorithm>

#include "system/display_charset.h"
#include "system/os.h"
#include "system/reserved_names.h"
#include "system/statement_host.h"
#include "system/wide_text.h"
#include "system/win32/win32_display.h"
#include "system/win32/win32_guard.h"
#include "system/win32/win32_path.h"
#include "system/win32/win32_report_place.h"
#include "system/win32/win32_write.h"

// The C run-time's own split of the wide command line (msvcrt, which every
// start loads already).
extern "C" {
struct TolvekStartInfo {
  int newMode;
};
int __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment, int expand,
                   TolvekStartInfo* start);
}

namespace tolvek::os {

namespace {

bool isConsole(HANDLE handle);

bool writeConsole(HANDLE console, const std::wstring& text) {
  DWORD done = 0;
  return text.empty() ||
         (::WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) &&
          done == text.size());
}

// The window's width in columns when the converter alone is attached to
// the console (Explorer opened it for a drag, Send to or a double click),
// else 0. A console shared with cmd or a script is the user's: each line
// stays whole there as written, for the console to wrap (and to rewrap
// when the window is resized) and to copy as the one line it is.
int ownWindowColumns(HANDLE console) {
  DWORD processes[2];
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (::GetConsoleProcessList(processes, 2) != 1 || !::GetConsoleScreenBufferInfo(console, &info)) {
    return 0;
  }
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// `text` in a window `columns` wide, each line broken at blanks
// (win32::lineRows) rather than where the console would cut it mid-word.
bool writeBroken(HANDLE console, const std::wstring& text, int columns) {
  std::wstring pending;
  bool written = true;
  const auto flush = [&] {
    written = writeConsole(console, pending) && written;
    pending.clear();
  };
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t newline = text.find(L'\n', start);
    const std::size_t end = newline == std::wstring::npos ? text.size() : newline;
    const std::vector<std::wstring> rows =
        win32::lineRows(text.substr(start, end - start), columns);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      pending += rows[i];
      if (i + 1 == rows.size() && newline == std::wstring::npos) {
        break;
      }
      // A row as wide as the window may have taken the cursor to the next
      // row already, as a console wraps there; a line end would then leave
      // a blank row.
      if (rows[i].size() >= static_cast<std::size_t>(columns)) {
        flush();
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (::GetConsoleScreenBufferInfo(console, &info) && info.dwCursorPosition.X == 0) {
          continue;
        }
      }
      pending += L'\n';
    }
    start = end + 1;
  }
  flush();
  return written;
}

bool writeTo(HANDLE handle, const std::string& text) {
  if (isConsole(handle)) {
    // The characters themselves, whatever the console's code page.
    const std::wstring wide = wideOfUtf8(text);
    const int columns = ownWindowColumns(handle);
    return columns > 0 ? writeBroken(handle, wide, columns) : writeConsole(handle, wide);
  }
  return writeAllToHandle(handle, reinterpret_cast<const std::uint8_t*>(text.data()),
                          static_cast<int>(text.size()));
}

}  // namespace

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

// The arguments as the C run-time's rules split the wide command line, by
// the run-time itself: shell32's CommandLineToArgvW would load user32 too,
// which makes Windows take the process for a windowed one and no longer
// tell its console handler of a logoff or a shutdown.
std::vector<std::wstring> wideArguments() {
  std::vector<std::wstring> arguments;
  int count = 0;
  wchar_t** all = nullptr;
  wchar_t** environment = nullptr;
  TolvekStartInfo start = {0};
  if (__wgetmainargs(&count, &all, &environment, 0, &start) == 0 && all != nullptr) {
    for (int i = 1; i < count; ++i) {
      arguments.emplace_back(all[i]);
    }
  }
  return arguments;
}

wchar_t folded(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Whether `name` matches `pattern` of * and ?, ignoring ASCII letter case:
// the long name, since the system also matches the short one (*.htm finds
// page.html through PAGE~1.HTM).
bool matches(const wchar_t* pattern, const wchar_t* name) {
  if (*pattern == L'\0') {
    return *name == L'\0';
  }
  if (*pattern == L'*') {
    for (const wchar_t* rest = name;; ++rest) {
      if (matches(pattern + 1, rest)) {
        return true;
      }
      if (*rest == L'\0') {
        return false;
      }
    }
  }
  if (*name == L'\0') {
    return false;
  }
  return (*pattern == L'?' || folded(*pattern) == folded(*name)) && matches(pattern + 1, name + 1);
}

std::size_t nameStart(const std::wstring& path) {
  const std::size_t at = path.find_last_of(L"\\/:");
  return at == std::wstring::npos ? 0 : at + 1;
}

// A wild argument replaced by what it matches, in byte order of the UTF-8
// names; left as it is when nothing does.
void expand(const std::wstring& argument, std::vector<std::string>* out) {
  const std::size_t start = nameStart(argument);
  const std::wstring pattern = argument.substr(start);
  if (pattern.find_first_of(L"*?") == std::wstring::npos) {
    out->push_back(utf8OfWide(argument));
    return;
  }
  const std::wstring folder = argument.substr(0, start);
  std::vector<std::string> found;
  WIN32_FIND_DATAW entry;
  const HANDLE search = ::FindFirstFileW(argument.c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L".." && matches(pattern.c_str(), name.c_str())) {
        found.push_back(utf8OfWide(folder + name));
      }
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
  }
  if (found.empty()) {
    out->push_back(utf8OfWide(argument));
    return;
  }
  std::sort(found.begin(), found.end());
  out->insert(out->end(), found.begin(), found.end());
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

}  // namespace

namespace {

// The full path of `wide`, with the \\?\ prefix when it is longer than the
// calls' plain form takes; `wide` itself when the system cannot tell it.
std::wstring fullPathOf(const std::wstring& wide) {
  if (wide.rfind(L"\\\\?\\", 0) == 0) {
    return wide;
  }
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) {
    return wide;
  }
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) {
    return wide;
  }
  full.resize(length);
  if (full.size() < MAX_PATH - 1) {
    return full;
  }
  if (full.rfind(L"\\\\", 0) == 0) {
    return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
  }
  return L"\\\\?\\" + full;
}

}  // namespace

std::wstring widePath(const std::string& utf8) {
  const std::wstring wide = wideOfUtf8(utf8);
  // Room for a file name the converter's open adds nothing to; the calls'
  // plain form stops at MAX_PATH characters with the terminating zero.
  if (wide.size() < MAX_PATH - 1) {
    return wide;
  }
  return fullPathOf(wide);
}

std::wstring absoluteWidePath(const std::string& utf8) {
  return fullPathOf(wideOfUtf8(utf8));
}

bool leadsElsewhere(HANDLE file, const std::wstring& path) {
  // Windows marks every link with a reparse point, which the callers look
  // at; only a host that shows links as the files they lead to is asked for
  // the file's own name (under Wine each ask reads every folder on the
  // path).
  static const bool linksHidden = [] {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  if (!linksHidden) {
    return false;
  }
  // The name the file has, without its volume: only its last part counts
  // (a folder on the way may be a link).
  std::wstring own(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(file, own.data(), static_cast<DWORD>(own.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_NONE);
  if (length >= own.size()) {
    own.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(file, own.data(), static_cast<DWORD>(own.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_NONE);
  }
  if (length == 0 || length >= own.size()) {
    return false;  // nothing to tell by
  }
  own.resize(length);
  const auto lastPart = [](const std::wstring& name) {
    const std::size_t at = name.find_last_of(L"\\/:");
    return utf8OfWide(at == std::wstring::npos ? name : name.substr(at + 1));
  };
  const std::string ownName = nameKey(lastPart(own));
  if (ownName == nameKey(lastPart(path))) {
    return false;
  }
  // A short (8.3) name of the file itself.
  const DWORD needed = ::GetLongPathNameW(path.c_str(), nullptr, 0);
  std::wstring full(needed, L'\0');
  const DWORD longLength = needed == 0 ? 0 : ::GetLongPathNameW(path.c_str(), full.data(), needed);
  if (longLength == 0 || longLength >= needed) {
    return true;
  }
  full.resize(longLength);
  return nameKey(lastPart(full)) != ownName;
}

std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> arguments;
  for (const std::wstring& argument : wideArguments()) {
    expand(argument, &arguments);
  }
  return arguments;
}

PathFacts pathFacts(const std::string& path) {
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
    facts.link = facts.link || (facts.kind == FileKind::regular && leadsElsewhere(file, wide));
  }
  ::CloseHandle(file);
  return facts;
}

std::string longPathOf(const std::string& path) {
  const std::wstring wide = widePath(path);
  // A name the system keeps for a device names no file: the converter's own
  // open judges it.
  if (namesReservedDevice(wide.c_str())) {
    return path;
  }
  const DWORD needed = ::GetLongPathNameW(wide.c_str(), nullptr, 0);
  if (needed == 0) {
    return path;
  }
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetLongPathNameW(wide.c_str(), full.data(), needed);
  if (length == 0 || length >= needed) {
    return path;
  }
  full.resize(length);
  // Only the last component is taken: the folder stays as the user gave it
  // (a long path keeps its \\?\ form out of the outcome lines).
  const std::size_t at = full.find_last_of(L"\\/:");
  const std::wstring name = at == std::wstring::npos ? full : full.substr(at + 1);
  const std::size_t start = path.find_last_of("\\/:");
  return (start == std::string::npos ? std::string() : path.substr(0, start + 1)) +
         utf8OfWide(name);
}

bool sameFile(const PathFacts& a, const PathFacts& b) {
  return a.identified && b.identified && a.volume == b.volume && a.index == b.index;
}

std::string nameKey(const std::string& path) {
  std::wstring wide = wideOfUtf8(path);
  for (wchar_t& c : wide) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  if (!wide.empty()) {
    std::wstring upper(wide.size(), L'\0');
    if (::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.c_str(),
                       static_cast<int>(wide.size()), upper.data(),
                       static_cast<int>(upper.size())) == static_cast<int>(wide.size())) {
      wide = upper;
    }
  }
  return utf8OfWide(wide);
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
  std::vector<std::string> found;
  const bool whole = listFolder(path, &found, unopenable);
  for (const std::string& name : found) {
    names->bytes += name;
    names->ends.push_back(static_cast<std::uint32_t>(names->bytes.size()));
    names->plainFile.push_back(false);
  }
  return whole;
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

bool userLanguageIsRussian() {
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_RUSSIAN;
}

bool canShowCyrillic() {
  return true;
}

std::string userText(const std::string& windows1251) {
  static DisplayCharset utf8;
  static const bool built = (utf8Charset(utf8), true);
  (void)built;
  return encodeConsoleRows(utf8, reinterpret_cast<const std::uint8_t*>(windows1251.data()),
                           static_cast<int>(windows1251.size()));
}

bool outputIsTerminal() {
  return isConsole(::GetStdHandle(STD_OUTPUT_HANDLE));
}

bool writeText(bool toError, const std::string& text) {
  return writeTo(::GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), text);
}

}  // namespace tolvek::os
