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

#include "system/error_table.h"
#include "system/os.h"
#include "system/posix_guard.h"

namespace tolvek::os {
namespace {

DeviceFailureHook deviceFailureHook = nullptr;

// Device-failure kinds, named as the original host's critical-error codes.
constexpr int kindWriteProtected = 0;
constexpr int kindNotReady = 2;
constexpr int kindWriteFault = 10;
constexpr int kindReadFault = 11;

// The file service a host error ended: the same error can mean something
// else to another service.
enum class Operation {
  open,
  create,
  openDeviceForReading,
  openDeviceForWriting,
  read,
  write,
  close
};

// Which way the data was going when the device failed: an I/O error while
// opening or reading is a read fault, while creating, writing or closing (a
// close can still flush written data) a write fault.
bool isReading(Operation operation) {
  return operation == Operation::open || operation == Operation::openDeviceForReading ||
         operation == Operation::read;
}

void reportDeviceFailure(int kind) {
  if (deviceFailureHook != nullptr) {
    deviceFailureHook(kind);
  }
}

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
// operation they ended; `path` is the name an open or a create was given,
// else empty. Errors that mean the device itself failed go to the
// device-failure hook first; the number returned beside them is then
// outranked by the mark. 0 means the operation ends without an error after
// all: a full disk makes a write short, and an interrupted close has closed.
int dosError(Operation operation, int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return isDirectory(parentOf(path)) ? dos::fileNotFound : dos::pathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::pathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return dos::accessDenied;
    case ENOMEM:
      return dos::notEnoughMemory;
    case EXDEV:
      return dos::notSameDevice;
    case EBADF:
      return dos::invalidHandle;
    case EROFS:
      reportDeviceFailure(kindWriteProtected);
      return dos::accessDenied;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      reportDeviceFailure(kindNotReady);
      return dos::unmapped;
    case EIO:
      reportDeviceFailure(isReading(operation) ? kindReadFault : kindWriteFault);
      return dos::unmapped;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      if (operation == Operation::write) {
        return 0;  // the original host reported a full disk as a short write
      }
      // No room for a new entry: the original host denied access.
      return operation == Operation::create ? dos::accessDenied : dos::unmapped;
    case EFBIG:
      return operation == Operation::write ? 0 : dos::unmapped;
    case EINTR:
      // Reads and writes ask again instead; Linux releases the descriptor
      // even when a signal interrupts its close.
      return operation == Operation::close ? 0 : dos::unmapped;
    default:
      return dos::unmapped;
  }
}

bool sameIgnoringAsciiCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a);
    unsigned char y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z')
      x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z')
      y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) {
      return false;
    }
  }
  return *a == *b;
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

int openFile(const char* name, Handle* handle) {
  const std::string path = resolveIgnoringCase(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return dosError(Operation::open, errno, path);
  }
  struct stat info;
  const bool known = ::fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    // This host opens a folder for reading; the original host denied access.
    ::close(fd);
    return dosError(Operation::open, EISDIR, path);
  }
  if (const int refusal = holdInput(fd, known ? &info : nullptr, InputLock::description)) {
    ::close(fd);
    return refusal;
  }
  *handle = fd;
  return 0;
}

int createFile(const char* name, Handle* handle) {
  const std::string path = resolveIgnoringCase(name);
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    // The owner-write bit stands for the read-only attribute: refuse before
    // anything can empty the file, also when running as root.
    if (S_ISDIR(info.st_mode)) {
      return dosError(Operation::create, EISDIR, path);
    }
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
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
  if (refusal == 0 && S_ISREG(opened.st_mode) && ::ftruncate(fd, 0) != 0) {
    refusal = dosError(Operation::create, errno, path);
  }
  if (refusal != 0) {
    ::close(fd);
    return refusal;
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
  // Where each printer and serial port is on this host.
  static constexpr struct {
    Device device;
    const char* path;
  } devicePaths[] = {
      {Device::printer1, "/dev/lp0"},  {Device::printer2, "/dev/lp1"},
      {Device::printer3, "/dev/lp2"},  {Device::serial1, "/dev/ttyS0"},
      {Device::serial2, "/dev/ttyS1"},
  };
  const char* path = nullptr;
  for (const auto& entry : devicePaths) {
    if (entry.device == device) {
      path = entry.path;
    }
  }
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
  if (::close(static_cast<int>(handle)) != 0) {
    return dosError(Operation::close, errno, "");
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
  struct utsname names;
  if (::uname(&names) != 0) {
    return 0;
  }
  return std::atoi(names.release);
#endif
}

bool memoryAvailable(std::int32_t bytes) {
  void* block = std::malloc(static_cast<std::size_t>(bytes));
  if (block == nullptr) {
    return false;
  }
  std::free(block);
  return true;
}

namespace {
void writeAll(int fd, const std::uint8_t* bytes, int count) {
  while (count > 0) {
    const ssize_t put = ::write(fd, bytes, static_cast<std::size_t>(count));
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    bytes += put;
    count -= static_cast<int>(put);
  }
}
}  // namespace

void writeStandardOutput(const std::uint8_t* bytes, int count) {
  writeAll(STDOUT_FILENO, bytes, count);
}

void writeStandardError(const std::uint8_t* bytes, int count) {
  writeAll(STDERR_FILENO, bytes, count);
}

void exitProcess(int status) {
  ::_exit(status);
}

}  // namespace tolvek::os
