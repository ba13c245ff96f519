// SPDX-License-Identifier: MIT
// Win32 backend of the operating-system services' files and devices (the
// process's are in win32_process.cpp, the display in win32_display.cpp). Names are Windows-1251
// bytes and go to the wide-character calls through our own table, so they
// mean the same whatever ANSI code page the machine uses.
#include <windows.h>

#include <string>

#include "system/display_glyphs.h"
#include "system/error_table.h"
#include "system/file_alias.h"
#include "system/os.h"
#include "system/reserved_names.h"
#include "system/statement_host.h"
#include "system/wide_text.h"
#include "system/win32/win32_blocks.h"
#include "system/win32/win32_dos_error.h"
#include "system/win32/win32_errors.h"
#include "system/win32/win32_guard.h"
#include "system/win32/win32_path.h"
#include "system/win32/win32_report_place.h"

namespace tolvek::os {
namespace {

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

// The path a name leads to: an alias's (UTF-8) as spelled, else the name's
// Windows-1251 characters.
std::wstring pathOf(const char* name) {
  const char* aliased = aliasedPath(name);
  return aliased != nullptr ? widePath(aliased) : wideName(name);
}

}  // namespace

void forgetOpenedFiles() {
  forgetInputs();
  forgetBlocks();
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
    // which the converter closes, written unbuffered; never the old
    // report's, which nothing then compares.
    HANDLE own = draft;
    if (draft == comparedReport()) {
      if (const DWORD error = divergedFromReport(0, &own)) {
        return dosError(win32::Operation::create, error, widePath(aliased));
      }
    }
    HANDLE copy = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, own, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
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

}  // namespace tolvek::os
