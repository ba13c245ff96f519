// SPDX-License-Identifier: MIT
// POSIX backend of the operating-system services (files, devices, streams,
// process). The display lives in posix_display.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/ascii_case.h"
#include "system/error_table.h"
#include "system/file_alias.h"
#include "system/host_errors.h"
#include "system/os.h"
#include "system/posix/posix_blocks.h"
#include "system/posix/posix_errors.h"
#include "system/posix/posix_guard.h"
#include "system/posix/posix_write.h"
#include "system/statement_host.h"

// A build with AddressSanitizer (gcc's -fsanitize=address, or clang's)
// brings LeakSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define TOLVEK_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVEK_LEAK_CHECK 1
#endif
#endif
#ifndef TOLVEK_LEAK_CHECK
#define TOLVEK_LEAK_CHECK 0
#endif
#if TOLVEK_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace tolvek::os {
namespace {

DeviceFailureHook deviceFailureHook = nullptr;

// Where this host has each device it opens at a path, by Device: parallel
// to devicePaths in win32.cpp, each host naming its own.
constexpr const char* devicePaths[] = {
    nullptr,       // none: a disk file
    nullptr,       // keyboard: standard input
    nullptr,       // screen
    nullptr,       // null
    "/dev/lp0",    // printer1
    "/dev/lp1",    // printer2
    "/dev/lp2",    // printer3
    "/dev/ttyS0",  // serial1
    "/dev/ttyS1",  // serial2
};
static_assert(sizeof devicePaths / sizeof devicePaths[0] == deviceCount,
              "one entry per device, in the order of Device (system/devices.h)");
static_assert(pathsWhereOpened(devicePaths),
              "a path for every device opened at one, nullptr for the others");

bool isDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  if (slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

// The one place where host errors become MS-DOS error numbers, for the
// operation they ended, by the table in posix_errors.h; `path` is the name
// an open or a create was given, else empty. Parallel to dosError in
// win32_dos_error.cpp: the one probe the table cannot make, whether the
// name's folder exists, comes first. A device failure goes to the hook,
// whose mark outranks the number returned beside it; 0 means the operation
// ends without an error after all (a full disk makes a write short).
int dosError(Operation operation, int error, const std::string& path) {
  if (error == ENOENT && !isDirectory(parentOf(path))) {
    return dos::pathNotFound;
  }
  return dosNumberOf(posix::meaningOf(operation, error), deviceFailureHook);
}

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The original host ignored letter case in names; this one does not. Each
// component is taken as spelled when it exists, otherwise the entry of its
// folder that matches it ignoring ASCII case (the first in byte order when
// several do). A component nothing matches stays as spelled, so a new report
// file is created under the raised spelling and a missing one gives ENOENT.
std::string resolveIgnoringCase(const std::string& name) {
  std::string resolved;
  std::size_t at = 0;
  if (!name.empty() && name[0] == '/') {
    resolved.push_back('/');
    at = 1;
  }
  while (at <= name.size()) {
    std::size_t end = name.find('/', at);
    if (end == std::string::npos) {
      end = name.size();
    }
    const std::string part = name.substr(at, end - at);
    const std::string folder = resolved.empty() ? "." : resolved;
    std::string chosen = part;
    if (!part.empty() && part != "." && part != ".." &&
        !exists(resolved.empty() ? part : resolved + part)) {
      if (DIR* dir = ::opendir(folder.c_str())) {
        std::string best;
        while (const dirent* entry = ::readdir(dir)) {
          if (sameIgnoringAsciiCase(entry->d_name, part.c_str()) &&
              (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0)) {
            best = entry->d_name;
          }
        }
        ::closedir(dir);
        if (!best.empty()) {
          chosen = best;
        }
      }
    }
    resolved += chosen;
    if (end == name.size()) {
      break;
    }
    resolved += '/';
    at = end + 1;
  }
  return resolved;
}

}  // namespace

void prepareProcess() {
  // A closed standard stream would be the next descriptor a file gets, and
  // console text meant for standard error would land in the report.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
      }
    }
  }
  // A write past the file-size limit or into a pipe nobody reads must come
  // back as an error the converter reports, not end the process unseen.
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
}

namespace {
#ifdef __EMSCRIPTEN__
// Node.js takes names as UTF-8 strings, and turns any other bytes into
// U+FFFD: such a name would open, or make, a file of another name. So a
// name is passed only when it is UTF-8 (strict: no overlong form, no
// surrogate, nothing past U+10FFFF), and is otherwise a file not there.
bool passesExactly(const std::string& path) {
  for (std::size_t at = 0; at < path.size();) {
    const auto lead = static_cast<unsigned char>(path[at]);
    int more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      ++at;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    for (int i = 1; i <= more; ++i) {
      if (at + i >= path.size()) {
        return false;
      }
      const auto next = static_cast<unsigned char>(path[at + i]);
      if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
        return false;
      }
    }
    at += static_cast<std::size_t>(more) + 1;
  }
  return true;
}
#else
bool passesExactly(const std::string&) {
  return true;  // names are bytes, as the system takes them
}
#endif

// The path a name leads to: an alias's as spelled, else the name found
// ignoring letter case.
std::string pathOf(const char* name) {
  const char* aliased = aliasedPath(name);
  return aliased != nullptr ? std::string(aliased) : resolveIgnoringCase(name);
}
}  // namespace

void forgetOpenedFiles() {
  forgetInputs();
}

int openFile(const char* name, Handle* handle) {
  // A statement the statement mode names (an alias) is a regular file: it
  // is opened without waiting, judged on its handle, and only then read as
  // a file is, so that a pipe or device put in its place can hold no run.
  const bool named = aliasedPath(name) != nullptr;
  const std::string path = pathOf(name);
  if (!passesExactly(path)) {
    return dosError(Operation::open, ENOENT, path);
  }
  // The statement mode opened its statement a moment before, without
  // waiting, and noted which file it is: that descriptor is read. A regular
  // file's reads never wait, so its O_NONBLOCK is left as it is.
  struct stat info;
  int fd = named ? takeStatement(path, &info) : -1;
  const bool taken = fd >= 0;
  if (fd < 0) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (named ? O_NONBLOCK | O_NOCTTY : 0));
  }
  if (fd < 0) {
    return dosError(Operation::open, errno, path);
  }
  const bool known = taken || ::fstat(fd, &info) == 0;
  // The status flags it was opened with are O_NONBLOCK alone: setting none
  // clears it without asking for them first.
  if (named && (!known || !S_ISREG(info.st_mode) || (!taken && ::fcntl(fd, F_SETFL, 0) != 0))) {
    ::close(fd);
    return dosError(Operation::open, EACCES, path);
  }
  if (known && S_ISDIR(info.st_mode)) {
    // This host opens a folder for reading; the original host denied access.
    ::close(fd);
    return dosError(Operation::open, EISDIR, path);
  }
  if (const int refusal = holdInput(fd, known ? &info : nullptr, InputLock::description)) {
    ::close(fd);
    return refusal;
  }
  if (named) {
    startBlocks(fd, false);
  }
  *handle = fd;
  return 0;
}

int createFile(const char* name, Handle* handle) {
  const bool named = aliasedPath(name) != nullptr;
  const std::string path = pathOf(name);
  if (!passesExactly(path)) {
    return dosError(Operation::create, ENOENT, path);
  }
  // The statement mode's draft, made a moment before and still open: no
  // look and no open again, only the checks every report gets.
  // It is new and private, or the report the mode holds and has locked and
  // looked at already: only the check every report gets, on what is known.
  struct stat held;
  if (const int fd = named ? takeDraft(path, &held) : -1; fd >= 0) {
    if (const int refusal = notAnInput(&held)) {
      // Still the statement mode's, to close with the rest.
      (void)keepsDraft(fd, nullptr);
      return refusal;
    }
    startBlocks(fd, true);
    compareIfHeld(fd);
    *handle = fd;
    return 0;
  }
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    // The owner-write bit stands for the read-only attribute: refuse before
    // anything can empty the file, also when running as root.
    if (S_ISDIR(info.st_mode)) {
      return dosError(Operation::create, EISDIR, path);
    }
    if (readOnlyFile(info)) {
      return dosError(Operation::create, EACCES, path);
    }
  }
  // Opened without emptying it, and emptied only once it is known to be no
  // input and no other run's file, so that no input ever loses its bytes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    return dosError(Operation::create, errno, path);
  }
  struct stat opened;
  const bool known = ::fstat(fd, &opened) == 0;
  int refusal = holdReport(fd, known ? &opened : nullptr);
  // The statement mode's draft is new and empty: emptying it again would
  // only make the file system flush it at its close (ext4 does, for a
  // file truncated to nothing). A run from the settings file keeps its
  // calls as they are.
  const bool empty = named && opened.st_size == 0;
  if (refusal == 0 && S_ISREG(opened.st_mode) && !empty && ::ftruncate(fd, 0) != 0) {
    refusal = dosError(Operation::create, errno, path);
  }
  if (refusal != 0) {
    ::close(fd);
    return refusal;
  }
  if (named && S_ISREG(opened.st_mode)) {
    startBlocks(fd, true);
  }
  *handle = fd;
  return 0;
}

int openDevice(Device device, bool forWriting, Handle* handle) {
  if (device == Device::keyboard && !forWriting) {
    // Standard input is an input like any file: a report that is the same
    // file must not empty it.
    int fd = ::dup(STDIN_FILENO);
#ifdef __EMSCRIPTEN__
    // Node's raw file system has no descriptor 0 to duplicate: Node.js
    // keeps standard input to itself. Its name opens the same file.
    if (fd < 0) {
      fd = ::open("/dev/stdin", O_RDONLY | O_CLOEXEC);
    }
#endif
    if (fd < 0) {
      return dosError(Operation::openDeviceForReading, errno, "");
    }
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0;
    if (const int refusal = holdInput(fd, known ? &info : nullptr, InputLock::process)) {
      ::close(fd);
      return refusal;
    }
    *handle = fd;
    return 0;
  }
  const char* path = devicePaths[deviceIndex(device)];
  if (path == nullptr) {
    // The screen, the null device, a disk file, the keyboard for writing.
    return dos::unmapped;
  }
  const int flags = (forWriting ? O_WRONLY : O_RDONLY) | O_NOCTTY | O_CLOEXEC;
  const int fd = ::open(path, flags);
  if (fd < 0) {
    return dosError(forWriting ? Operation::openDeviceForWriting : Operation::openDeviceForReading,
                    errno, path);
  }
  *handle = fd;
  return 0;
}

int readFile(Handle handle, std::uint8_t* buffer, int wanted, int* delivered) {
  if (inBlocks(static_cast<int>(handle))) {
    const int error = readInBlocks(static_cast<int>(handle), buffer, wanted, delivered);
    return error == 0 ? 0 : dosError(Operation::read, error, "");
  }
  // Keep reading until the block is full or the file ends, so that a short
  // count always means the end of the data, as the reader relies on.
  int total = 0;
  while (total < wanted) {
    const ssize_t got =
        ::read(static_cast<int>(handle), buffer + total, static_cast<std::size_t>(wanted - total));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      *delivered = 0;
      return dosError(Operation::read, errno, "");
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
  if (inBlocks(static_cast<int>(handle))) {
    const int error = writeInBlocks(static_cast<int>(handle), bytes, count, accepted);
    return error == 0 ? 0 : dosError(Operation::write, error, "");
  }
  for (;;) {
    const ssize_t put = ::write(static_cast<int>(handle), bytes, static_cast<std::size_t>(count));
    if (put >= 0) {
      *accepted = static_cast<int>(put);
      return 0;
    }
    if (errno == EINTR) {
      continue;
    }
    // Nothing was taken: a failure, or a full disk's short write of no bytes.
    *accepted = 0;
    return dosError(Operation::write, errno, "");
  }
}

int closeFile(Handle handle) {
  const int fd = static_cast<int>(handle);
  std::uint64_t size = 0;
  const bool blocked = inBlocks(fd);
  const int kept = blocked ? finishBlocks(fd, &size) : 0;
  // The statement mode's draft stays open for its rename: the mode closes it.
  const bool keptOpen = keepsDraft(fd, blocked ? &size : nullptr);
  if (!keptOpen && ::close(fd) != 0 && kept == 0) {
    return dosError(Operation::close, errno, "");
  }
  if (kept != 0) {
    return fullDisk(kept) ? dos::diskFullAtClose : dosError(Operation::write, kept, "");
  }
  return 0;
}

void setDeviceFailureHook(DeviceFailureHook hook) {
  deviceFailureHook = hook;
}

int majorVersion() {
#ifdef __EMSCRIPTEN__
  // WebAssembly has no system release: uname names the run-time's own "1.0",
  // which the start-up check would take for an old system. The host under it
  // is a browser or Node.js, so the version of the run-time it was built for
  // stands in for it.
  return __EMSCRIPTEN_major__;
#else
  // The system's release cannot change under a running process; the
  // statement mode asks before every statement.
  static const int major = [] {
    struct utsname names;
    return ::uname(&names) != 0 ? 0 : std::atoi(names.release);
  }();
  return major;
#endif
}

void writeStandardOutput(const std::uint8_t* bytes, int count) {
  writeAllToDescriptor(STDOUT_FILENO, bytes, count);
}

void writeStandardError(const std::uint8_t* bytes, int count) {
  writeAllToDescriptor(STDERR_FILENO, bytes, count);
}

void exitProcess(int status) {
#if TOLVEK_LEAK_CHECK
  // _exit skips LeakSanitizer's own check at exit: a sanitized build asks
  // for it here, so that what a run leaves behind cannot go unseen.
  __lsan_do_leak_check();
#endif
  ::_exit(status);
}

}  // namespace tolvek::os
