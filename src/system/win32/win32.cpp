// SPDX-License-Identifier: MIT
// Win32 backend of the operating-system services (files, devices, streams,
// process). The display lives in win32_display.cpp. Names are Windows-1251
// bytes and go to the wide-character calls through our own table, so they
// mean the same whatever ANSI code page the machine uses.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "system/display_glyphs.h"
#include "system/error_table.h"
#include "system/file_alias.h"
#include "system/os.h"
#include "system/reserved_names.h"
#include "system/statement_host.h"
#include "system/wide_text.h"
#include "system/win32/win32_errors.h"
#include "system/win32/win32_guard.h"
#include "system/win32/win32_path.h"
#include "system/win32/win32_report_place.h"
#include "system/win32/win32_write.h"

namespace tolvek::os {
namespace {

DeviceFailureHook deviceFailureHook = nullptr;

// Where this host has each device it opens at a path, by Device: parallel
// to devicePaths in posix.cpp, each host naming its own.
constexpr const wchar_t* devicePaths[] = {
    nullptr,         // none: a disk file
    nullptr,         // keyboard: standard input
    nullptr,         // screen
    nullptr,         // null
    L"\\\\.\\LPT1",  // printer1
    L"\\\\.\\LPT2",  // printer2
    L"\\\\.\\LPT3",  // printer3
    L"\\\\.\\COM1",  // serial1
    L"\\\\.\\COM2",  // serial2
};
static_assert(sizeof devicePaths / sizeof devicePaths[0] == deviceCount,
              "one entry per device, in the order of Device (system/devices.h)");
static_assert(pathsWhereOpened(devicePaths),
              "a path for every device opened at one, nullptr for the others");

// The oldest Windows this image runs on: MinGW-w64's thread run-time, linked
// in, calls GetTickCount64, which came with Windows Vista (6.0). A real older
// Windows refuses to load the image before this check could run; Wine set to
// report an older version loads it, and is refused here.
constexpr DWORD oldestMajor = 6;
constexpr DWORD oldestMinor = 0;

HANDLE asWindowsHandle(Handle handle) {
  return reinterpret_cast<HANDLE>(handle);
}
Handle asHandle(HANDLE handle) {
  return reinterpret_cast<Handle>(handle);
}

// The character a name byte stands for: Windows-1251 from 80h up, with 98h,
// unassigned there, keeping its own value as the system's converter does, so
// that every byte names a distinct character.
wchar_t nameCharacter(std::uint8_t byte) {
  if (byte < 0x80 || byte == 0x98) {
    return static_cast<wchar_t>(byte);
  }
  return static_cast<wchar_t>(displayGlyph(byte));
}

std::wstring wideName(const char* name) {
  std::wstring wide;
  for (const char* at = name; *at != '\0'; ++at) {
    wide.push_back(nameCharacter(static_cast<std::uint8_t>(*at)));
  }
  return wide;
}

bool folderOfExists(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/:");
  if (separator == std::wstring::npos) {
    return true;
  }
  const std::wstring folder = path.substr(0, separator + 1);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The one place where Win32 errors become MS-DOS error numbers, for the
// operation they ended, by the table in win32_errors.h; `path` is the name
// an open or a create was given, else empty. Parallel to dosError in
// posix.cpp: the one probe the table cannot make, whether the name's folder
// exists, comes first. A critical error goes to the device-failure hook,
// whose mark outranks the number returned beside it. 0 means the operation
// ends without an error after all: a full disk makes a write short, and a
// read has come to the end of the data.
int dosError(win32::Operation operation, DWORD error, const std::wstring& path = {}) {
  if (error == win32::errorInvalidName && !path.empty() && !folderOfExists(path)) {
    return dos::pathNotFound;
  }
  return dosNumberOf(win32::meaningOf(operation, error), deviceFailureHook);
}

int openPath(win32::Operation operation, const std::wstring& path, DWORD access, DWORD sharing,
             DWORD disposition, Handle* handle) {
  const HANDLE opened = ::CreateFileW(path.c_str(), access, sharing, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    return dosError(operation, ::GetLastError(), path);
  }
  *handle = asHandle(opened);
  return 0;
}

// Whether `path`, which another handle holds without sharing, is an input
// of this run: a handle that reads no data is never refused for sharing, and
// tells which file the name leads to.
bool leadsToInput(const std::wstring& path) {
  const HANDLE probe =
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool input = !mayBeReport(probe);
  ::CloseHandle(probe);
  return input;
}

// The statement mode's own files, the statement and the draft its report is
// written into (those the hold took: win32_report_place.h), are read and
// written in blocks. Nobody sees a draft before it is renamed into place
// whole, so its writes need not reach the system line by line as a report
// of the settings run does; the converter asks for the same bytes in the
// same pieces and gets the same answers, in far fewer calls. As
// posix/posix_blocks.cpp does, without its comparison with the old report.
// Large enough that the calls per block cost little beside its bytes, small
// enough that the two of them stay a small part of the process.
constexpr DWORD blockSize = statementBlockSize;

struct Blocks {
  HANDLE handle = nullptr;  // none while null
  bool writing = false;
  // The draft the hold lent (win32_report_place.h): given back, not closed.
  bool lent = false;
  DWORD count = 0;     // bytes kept
  DWORD position = 0;  // reading: the next byte to deliver
  bool ended = false;
  std::uint64_t written = 0;  // writing: bytes the system took
  bool failed = false;        // writing: a write of the system failed
  std::uint8_t bytes[blockSize];
};

// The statement and the draft of one statement's run: never more at once.
Blocks blocks[2];

Blocks* blocksOf(HANDLE handle) {
  for (Blocks& entry : blocks) {
    if (entry.handle == handle && handle != nullptr) {
      return &entry;
    }
  }
  return nullptr;
}

// Blocks for `handle`, the first of them `count` bytes read already (a
// statement's checks read them). False when both are in use (never in the
// statement mode): that handle goes unbuffered.
bool startBlocks(HANDLE handle, bool writing, const std::uint8_t* first = nullptr,
                 DWORD count = 0) {
  for (Blocks& entry : blocks) {
    if (entry.handle == nullptr) {
      entry.handle = handle;
      entry.writing = writing;
      entry.lent = false;
      entry.count = first != nullptr ? count : 0;
      entry.position = 0;
      entry.ended = first != nullptr && count < blockSize;
      entry.written = 0;
      entry.failed = false;
      if (first != nullptr) {
        std::memcpy(entry.bytes, first, count);
      }
      return true;
    }
  }
  return false;
}

// Every byte to the system: 0, or the error that stopped it.
DWORD writeWhole(HANDLE handle, const std::uint8_t* bytes, DWORD count) {
  while (count > 0) {
    DWORD put = 0;
    if (!::WriteFile(handle, bytes, count, &put, nullptr)) {
      const DWORD error = ::GetLastError();
      return error != 0 ? error : ERROR_WRITE_FAULT;
    }
    if (put == 0) {
      return ERROR_DISK_FULL;
    }
    bytes += put;
    count -= put;
  }
  return 0;
}

DWORD flush(Blocks& entry) {
  const DWORD error = writeWhole(entry.handle, entry.bytes, entry.count);
  entry.written += entry.count;
  entry.failed = entry.failed || error != 0;
  entry.count = 0;
  return error;
}

int readInBlocks(Blocks& entry, std::uint8_t* buffer, int wanted, int* delivered) {
  int total = 0;
  while (total < wanted) {
    if (entry.position == entry.count) {
      if (entry.ended) {
        break;
      }
      DWORD got = 0;
      if (!::ReadFile(entry.handle, entry.bytes, blockSize, &got, nullptr)) {
        const int error = dosError(win32::Operation::read, ::GetLastError());
        if (error == 0) {
          entry.ended = true;  // the end of the data
          continue;
        }
        // As an unbuffered read that fails: nothing of this call delivered.
        *delivered = 0;
        return error;
      }
      entry.position = 0;
      entry.count = got;
      // Only disk files are read in blocks, and a read of one comes back
      // short only at its end: no second read is needed to learn it.
      entry.ended = got < blockSize;
      continue;
    }
    const int piece = std::min(wanted - total, static_cast<int>(entry.count - entry.position));
    std::memcpy(buffer + total, entry.bytes + entry.position, static_cast<std::size_t>(piece));
    total += piece;
    entry.position += static_cast<DWORD>(piece);
  }
  *delivered = total;
  return 0;
}

// A full disk takes nothing of the bytes (`accepted` 0), as a short write
// does.
int writeInBlocks(Blocks& entry, const std::uint8_t* bytes, int count, int* accepted) {
  *accepted = 0;
  const DWORD wanted = static_cast<DWORD>(count);
  if (wanted > blockSize - entry.count) {
    if (const DWORD error = flush(entry)) {
      return dosError(win32::Operation::write, error);
    }
  }
  if (wanted > blockSize) {
    // Larger than a block (never a report line): straight to the system.
    if (const DWORD error = writeWhole(entry.handle, bytes, wanted)) {
      entry.failed = true;
      return dosError(win32::Operation::write, error);
    }
    entry.written += wanted;
  } else {
    std::memcpy(entry.bytes + entry.count, bytes, wanted);
    entry.count += wanted;
  }
  *accepted = count;
  return 0;
}

// Hands what is kept to the system and forgets the handle, before its
// close: 0, or the error of the write that failed. A lent draft goes back
// to the hold with the count of its bytes.
DWORD finishBlocks(Blocks& entry) {
  const DWORD error = entry.writing ? flush(entry) : 0;
  if (entry.lent) {
    draftClosed(entry.written, !entry.failed);
  }
  entry.handle = nullptr;
  return error;
}

}  // namespace

void prepareProcess() {
  // Nothing to do here: a file never takes the place of a closed standard
  // handle, and a refused write already comes back as an error.
}

namespace {
// The path a name leads to: an alias's (UTF-8) as spelled, else the name's
// Windows-1251 characters.
std::wstring pathOf(const char* name) {
  const char* aliased = aliasedPath(name);
  return aliased != nullptr ? widePath(aliased) : wideName(name);
}
}  // namespace

void forgetOpenedFiles() {
  forgetInputs();
  // A run ended without closing a file (never: its end closes them all)
  // leaves no blocks for a handle that may come again.
  for (Blocks& entry : blocks) {
    entry.handle = nullptr;
  }
}

int openFile(const char* name, Handle* handle) {
  // The statement mode opened its statement a moment before and noted which
  // file it is: that handle is read.
  TakenStatement taken;
  if (const char* aliased = aliasedPath(name);
      aliased != nullptr && takeStatement(aliased, &taken)) {
    if (taken.seen != nullptr) {
      rememberInputSeen(*taken.seen);
      if (!startBlocks(taken.handle, false, taken.block, taken.count) && taken.block != nullptr) {
        // Unbuffered, it is read from the first byte again.
        const LARGE_INTEGER start = {};
        ::SetFilePointerEx(taken.handle, start, nullptr, FILE_BEGIN);
      }
    } else {
      rememberInput(taken.handle);
    }
    *handle = asHandle(taken.handle);
    return 0;
  }
  const std::wstring path = pathOf(name);
  if (namesReservedDevice(path.c_str())) {
    return dosError(win32::Operation::open, ERROR_ACCESS_DENIED, path);
  }
  // Read access, and others may read it too but not write it until it is
  // closed: another run cannot make it its report meanwhile.
  const int error =
      openPath(win32::Operation::open, path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, handle);
  if (error == 0) {
    rememberInput(asWindowsHandle(*handle));
  }
  return error;
}

int createFile(const char* name, Handle* handle) {
  const char* aliased = aliasedPath(name);
  // The statement mode's draft, made a moment before and still open: no
  // look and no open again. No input can be that draft: it was made as a
  // new file before the run opened any, and no reader may open it while the
  // hold has it open.
  if (const HANDLE draft = aliased != nullptr ? takeDraft(aliased) : nullptr) {
    if (startBlocks(draft, true)) {
      blocksOf(draft)->lent = true;
      *handle = asHandle(draft);
      return 0;
    }
    // No blocks free (never in the statement mode): a handle of its own,
    // which the converter closes, written unbuffered.
    HANDLE copy = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, draft, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      return dosError(win32::Operation::create, ::GetLastError(), widePath(aliased));
    }
    *handle = asHandle(copy);
    return 0;
  }
  const std::wstring path = pathOf(name);
  if (namesReservedDevice(path.c_str())) {
    // Windows would open the device (a serial port, the null device) in its
    // place, in any folder.
    return dosError(win32::Operation::create, ERROR_ACCESS_DENIED, path);
  }
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (attributesNoReportOverwrites | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    // Windows refuses these too when it creates a file over them; Wine run by
    // root would empty a read-only file, so refuse before anything can touch
    // it.
    return dosError(win32::Operation::create, ERROR_ACCESS_DENIED, path);
  }
  // Shared with no one until it is closed, and opened without emptying it:
  // it is emptied only once it is known to be no input, so that there is no
  // moment in which an input has lost its bytes.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // This run's own input, held open for reading, refuses the sharing too;
    // that is the report being another name for an input, not another run.
    const bool input = error == ERROR_SHARING_VIOLATION && leadsToInput(path);
    return dosError(win32::Operation::create, input ? ERROR_ACCESS_DENIED : error, path);
  }
  DWORD refusal = 0;
  if (::GetFileType(file) == FILE_TYPE_DISK) {
    if (!mayBeReport(file)) {
      refusal = ERROR_ACCESS_DENIED;
    } else if (!::SetEndOfFile(file)) {
      refusal = ::GetLastError();
    }
  }
  if (refusal != 0) {
    ::CloseHandle(file);
    return dosError(win32::Operation::create, refusal, path);
  }
  *handle = asHandle(file);
  return 0;
}

int openDevice(Device device, bool forWriting, Handle* handle) {
  if (device == Device::keyboard && !forWriting) {
    // A handle of our own on standard input, so closing it leaves the
    // process's standard input alone.
    HANDLE copy = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, ::GetStdHandle(STD_INPUT_HANDLE), process, &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
      return dosError(win32::Operation::openDeviceForReading, ::GetLastError());
    }
    // Standard input is an input like any file: a report that is the same
    // file must not empty it.
    rememberInput(copy);
    *handle = asHandle(copy);
    return 0;
  }
  const wchar_t* path = devicePaths[deviceIndex(device)];
  if (path == nullptr) {
    // The screen, the null device, a disk file, the keyboard for writing.
    return dos::unmapped;
  }
  return openPath(
      forWriting ? win32::Operation::openDeviceForWriting : win32::Operation::openDeviceForReading,
      path, forWriting ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
      OPEN_EXISTING, handle);
}

int readFile(Handle handle, std::uint8_t* buffer, int wanted, int* delivered) {
  if (Blocks* entry = blocksOf(asWindowsHandle(handle))) {
    return readInBlocks(*entry, buffer, wanted, delivered);
  }
  // Keep reading until the block is full or the data ends, so that a short
  // count always means the end, as the reader relies on (a pipe or the
  // keyboard hands over less at a time).
  int total = 0;
  while (total < wanted) {
    DWORD got = 0;
    if (!::ReadFile(asWindowsHandle(handle), buffer + total, static_cast<DWORD>(wanted - total),
                    &got, nullptr)) {
      const int error = dosError(win32::Operation::read, ::GetLastError());
      if (error == 0) {
        break;  // the end of the data
      }
      *delivered = 0;
      return error;
    }
    if (got == 0) {
      break;
    }
    total += static_cast<int>(got);
  }
  *delivered = total;
  return 0;
}

int writeFile(Handle handle, const std::uint8_t* bytes, int count, int* accepted) {
  if (Blocks* entry = blocksOf(asWindowsHandle(handle))) {
    return writeInBlocks(*entry, bytes, count, accepted);
  }
  DWORD put = 0;
  if (::WriteFile(asWindowsHandle(handle), bytes, static_cast<DWORD>(count), &put, nullptr)) {
    *accepted = static_cast<int>(put);
    return 0;
  }
  const int error = dosError(win32::Operation::write, ::GetLastError());
  // A full disk's short write keeps what went through; a failure counts none.
  *accepted = error == 0 ? static_cast<int>(put) : 0;
  return error;
}

int closeFile(Handle handle) {
  Blocks* entry = blocksOf(asWindowsHandle(handle));
  const bool lent = entry != nullptr && entry->lent;
  const DWORD kept = entry != nullptr ? finishBlocks(*entry) : 0;
  if (!lent && !::CloseHandle(asWindowsHandle(handle)) && kept == 0) {
    return dosError(win32::Operation::close, ::GetLastError());
  }
  if (kept != 0) {
    // Bytes kept back that found no room: the full disk a write tells by
    // taking fewer bytes, which a close has no count to say.
    const bool full = kept == ERROR_DISK_FULL || kept == ERROR_HANDLE_DISK_FULL;
    return full ? dos::diskFullAtClose : dosError(win32::Operation::write, kept);
  }
  return 0;
}

void setDeviceFailureHook(DeviceFailureHook hook) {
  deviceFailureHook = hook;
  // Never let Windows ask the user about a failing drive or a missing
  // diskette: the call fails at once with its critical error, which the
  // hook then answers. The answer is "ignore, never ask" on this host.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

namespace {

int versionAsked() {
  // GetVersionExW reports an older Windows to programs without a manifest;
  // ntdll's RtlGetVersion tells the truth.
  using RtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  const FARPROC found = ntdll != nullptr ? ::GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  if (found == nullptr ||
      reinterpret_cast<RtlGetVersion>(reinterpret_cast<void (*)()>(found))(&info) != 0) {
    if (!::GetVersionExW(&info)) {
      return 0;
    }
  }
  if (info.dwMajorVersion < oldestMajor ||
      (info.dwMajorVersion == oldestMajor && info.dwMinorVersion < oldestMinor)) {
    // Too old for this build: counts as the first version, which the start-up
    // check refuses.
    return 1;
  }
  return static_cast<int>(info.dwMajorVersion);
}

}  // namespace

int majorVersion() {
  // Asked once: the statement mode's every run checks it.
  static const int major = versionAsked();
  return major;
}

// None at all when the process has no such stream.
void writeStandardOutput(const std::uint8_t* bytes, int count) {
  writeAllToHandle(::GetStdHandle(STD_OUTPUT_HANDLE), bytes, count);
}

void writeStandardError(const std::uint8_t* bytes, int count) {
  writeAllToHandle(::GetStdHandle(STD_ERROR_HANDLE), bytes, count);
}

void exitProcess(int status) {
  ::ExitProcess(static_cast<UINT>(status));
}

}  // namespace tolvek::os
