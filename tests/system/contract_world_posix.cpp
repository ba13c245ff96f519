// SPDX-License-Identifier: MIT
// The contract world of the POSIX backend: a fresh folder under the
// temporary folder, the current one while a case runs. Read-only is the
// owner-write bit cleared, as the backend reads it; names are compared in
// their letter case, and links are symbolic links (the web host's file
// systems have them too, but not its standard streams as descriptors).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "contract_world.h"
#include "system/posix/posix_guard.h"

namespace tolvek::contract {
namespace {

std::filesystem::path folder;
std::filesystem::path previous;
std::vector<int> held;  // descriptors another run holds its locks by
int savedInput = -1;    // standard input while a file stands in for it
// A standard stream while a file or pipe stands in for it.
int capturedStream = -1;
int savedStream = -1;
int captureReader = -1;  // the file, or the pipe's reading end

void fail(const std::string& what) {
  throw std::runtime_error("contract world: " + what);
}

}  // namespace

void reset() {
  clear();
  // A file of an earlier case may have left its inode to a file of this one.
  os::forgetInputs();
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvek-os-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    fail("no scratch folder");
  }
  folder = pattern;
  previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
}

void releaseHolds() {
  for (const int fd : held) {
    ::close(fd);
  }
  held.clear();
}

void clear() {
  releaseHolds();
  if (savedInput >= 0) {
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    savedInput = -1;
  }
  if (folder.empty()) {
    return;
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  folder.clear();
}

void makeFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    fail("cannot make " + name);
  }
}

void makeReadOnly(const std::string& name) {
  if (::chmod(name.c_str(), 0444) != 0) {
    fail("cannot make " + name + " read-only");
  }
}

void makeFolder(const std::string& name) {
  if (::mkdir(name.c_str(), 0777) != 0) {
    fail("cannot make folder " + name);
  }
}

void holdAsAnotherRun(const std::string& name, bool writing) {
  // A lock of an open file description of its own, as a run's: it excludes
  // the backend's locks even in this process.
  const int fd = ::open(name.c_str(), writing ? O_RDWR : O_RDONLY);
  struct flock lock = {};
  lock.l_type = writing ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    fail("cannot hold " + name);
  }
  held.push_back(fd);
}

void standardInputFrom(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY);
  if (fd < 0) {
    fail("cannot open " + name);
  }
  if (savedInput < 0) {
    savedInput = ::dup(STDIN_FILENO);
  }
  ::dup2(fd, STDIN_FILENO);
  ::close(fd);
}

std::optional<std::string> bytesOf(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

HostRules hostRules() {
  HostRules rules;
  rules.symbolicLinks = true;
#ifdef __EMSCRIPTEN__
  rules.standardStreamsMovable = false;
#endif
  return rules;
}

void makeLink(const std::string& name, const std::string& target) {
  if (::symlink(target.c_str(), name.c_str()) != 0) {
    fail("cannot make link " + name);
  }
}

void makeHidden(const std::string&) {}

void captureStandardStream(bool error, bool pipe) {
  capturedStream = error ? STDERR_FILENO : STDOUT_FILENO;
  std::fflush(error ? stderr : stdout);
  int writer = -1;
  if (pipe) {
    int ends[2];
    if (::pipe(ends) != 0) {
      fail("no pipe");
    }
    captureReader = ends[0];
    writer = ends[1];
  } else {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
      fail("no file for a standard stream");
    }
    captureReader = ::dup(::fileno(file));
    writer = ::dup(::fileno(file));
    std::fclose(file);
  }
  savedStream = ::dup(capturedStream);
  ::dup2(writer, capturedStream);
  ::close(writer);
}

std::string capturedOutput() {
  ::dup2(savedStream, capturedStream);
  ::close(savedStream);
  std::string bytes;
  ::lseek(captureReader, 0, SEEK_SET);  // the file's; a pipe has no position
  char block[4096];
  for (;;) {
    const ssize_t got = ::read(captureReader, block, sizeof block);
    if (got <= 0) {
      break;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(captureReader);
  return bytes;
}

}  // namespace tolvek::contract
