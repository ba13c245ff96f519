// SPDX-License-Identifier: MIT
// POSIX side of the statement mode's services (os_paths.h).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "system/display_charset.h"
#include "system/os.h"
#include "system/os_paths.h"
#include "system/posix_charset.h"

namespace tolvek::os {

namespace {

volatile sig_atomic_t interrupted = 0;

void noteInterrupt(int) {
  interrupted = 1;
}

DisplayCharset userCharset;
bool userCharsetKnown = false;

const DisplayCharset& charsetOfUser() {
  if (!userCharsetKnown) {
    posix::charsetFor(posix::localeCodeset(), userCharset);
    userCharsetKnown = true;
  }
  return userCharset;
}

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.emplace_back(argv[i]);
  }
  return arguments;
}

PathFacts pathFacts(const std::string& path) {
  PathFacts facts;
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) {
    return facts;
  }
  facts.exists = true;
  facts.link = S_ISLNK(info.st_mode);
  if (facts.link && ::stat(path.c_str(), &info) != 0) {
    return facts;  // a dangling link
  }
  facts.folder = S_ISDIR(info.st_mode);
  facts.regular = S_ISREG(info.st_mode);
  facts.size = static_cast<std::uint64_t>(info.st_size);
  facts.identified = true;
  facts.volume = static_cast<std::uint64_t>(info.st_dev);
  facts.index = static_cast<std::uint64_t>(info.st_ino);
  return facts;
}

bool sameFile(const PathFacts& a, const PathFacts& b) {
  return a.identified && b.identified && a.volume == b.volume && a.index == b.index;
}

std::string nameKey(const std::string& path) {
  return path;
}

bool listFolder(const std::string& path, std::vector<std::string>* names) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) {
    return false;
  }
  while (const dirent* entry = ::readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names->emplace_back(entry->d_name);
    }
  }
  ::closedir(folder);
  return true;
}

bool readPieces(const std::string& path,
                void (*piece)(void* context, const std::uint8_t* bytes, int count), void* context) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return false;
  }
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      ::close(fd);
      return got == 0;
    }
    piece(context, buffer, static_cast<int>(got));
  }
}

char pathSeparator() {
  return '/';
}

void watchInterrupt() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  // Every read and write of the backend asks again after a signal.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
}

bool interruptRequested() {
  return interrupted != 0;
}

int interruptedStatus() {
  return 128 + SIGINT;
}

void holdOutcomes(const std::string&) {}

bool userLanguageIsRussian() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') {
      return std::strncmp(value, "ru", 2) == 0;
    }
  }
  return false;
}

bool canShowCyrillic() {
  // The capital A of Windows-1251 stands for every Cyrillic letter: a set
  // that has one has them all.
  return charsetOfUser().characters[0xC0].bytes[0] != '?';
}

std::string userText(const std::string& windows1251) {
  return encodeConsoleRows(charsetOfUser(),
                           reinterpret_cast<const std::uint8_t*>(windows1251.data()),
                           static_cast<int>(windows1251.size()));
}

void writeText(bool toError, const std::string& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (toError) {
    writeStandardError(data, static_cast<int>(bytes.size()));
  } else {
    writeStandardOutput(data, static_cast<int>(bytes.size()));
  }
}

}  // namespace tolvek::os
