// SPDX-License-Identifier: MIT
// POSIX side of the statement mode's services (statement_host.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "system/display_charset.h"
#include "system/os.h"
#include "system/posix/posix_charset.h"
#include "system/posix/posix_guard.h"
#include "system/posix/posix_write.h"
#include "system/statement_host.h"

#ifdef __EMSCRIPTEN__
#include "system/web/web_folders.h"
#endif

namespace tolvek::os {

namespace {

// Opened for reading without waiting on a pipe or a device, as a statement
// is judged: -1 when it cannot be opened.
int openWithoutWaiting(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Whether the entry itself says it is a regular file, no link: most file
// systems fill d_type; an entry of DT_UNKNOWN is looked at.
bool isPlainFile([[maybe_unused]] const dirent& entry) {
#if defined(_DIRENT_HAVE_D_TYPE) && !defined(__EMSCRIPTEN__)
  return entry.d_type == DT_REG;
#else
  return false;
#endif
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
    facts.tooLong = errno == ENAMETOOLONG;
    return facts;
  }
  facts.exists = true;
  facts.link = S_ISLNK(info.st_mode);
  if (facts.link && ::stat(path.c_str(), &info) != 0) {
    if (errno == ELOOP) {
      facts.kind = FileKind::loop;
    }
    return facts;  // a dangling link
  }
  facts.kind = kindOfMode(info.st_mode);
  facts.refusedAsReport = readOnlyFile(info);
  facts.size = static_cast<std::uint64_t>(info.st_size);
  facts.identified = true;
  facts.volume = static_cast<std::uint64_t>(info.st_dev);
  facts.index = static_cast<std::uint64_t>(info.st_ino);
#ifndef __EMSCRIPTEN__
  facts.links = static_cast<std::uint64_t>(info.st_nlink);
#endif
  return facts;
}

std::string longPathOf(const std::string& path) {
  return path;  // a name is the file's own
}

bool sameFile(const PathFacts& a, const PathFacts& b) {
  return a.identified && b.identified && a.volume == b.volume && a.index == b.index;
}

std::string nameKey(const std::string& path) {
  return path;
}

bool listFolder(const std::string& path, std::vector<std::string>* names,
                std::vector<std::string>* unopenable) {
  FolderNames found;
  const bool whole = listFolderTelling(path, &found, unopenable);
  std::uint32_t at = 0;
  for (const std::uint32_t end : found.ends) {
    names->emplace_back(found.bytes, at, end - at);
    at = end;
  }
  return whole;
}

bool listFolderTelling(const std::string& path, FolderNames* names,
                       [[maybe_unused]] std::vector<std::string>* unopenable) {
#ifdef __EMSCRIPTEN__
  // Node's own listing tells every name's bytes (src/system/web/web_folders.h).
  std::vector<std::string> found;
  const web::Listing listing = web::listFolder(path, &found, unopenable);
  if (listing != web::Listing::notNode) {
    for (const std::string& name : found) {
      addFolderName(names, name, false);
    }
    return listing == web::Listing::whole;
  }
#endif
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) {
    return false;
  }
  // readdir gives NULL both at the end and on an error: only errno tells.
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      break;
    }
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      // A path too long to open is looked at, and named so, by pathFacts.
      addFolderName(names, entry->d_name,
                    isPlainFile(*entry) && path.size() + 1 + std::strlen(entry->d_name) < PATH_MAX);
    }
  }
  bool whole = errno == 0;
  ::closedir(folder);
  return whole;
}

FileKind openedKind(const std::string& path) {
  // What the name leads to now tells, and nothing need be opened (Node.js,
  // under the web host, would wait on a pipe whatever the flags). A file
  // put in its place after the look is the converter's own open to judge:
  // it opens a statement without waiting and reads only a regular file.
  struct stat named;
  if (::stat(path.c_str(), &named) == 0) {
    return kindOfMode(named.st_mode);
  }
  // A loop is named by the look, too: Emscripten's in-memory file system
  // gives its open another error.
  if (errno == ELOOP) {
    return FileKind::loop;
  }
  const int fd = openWithoutWaiting(path);
  if (fd < 0) {
    // A socket cannot be opened at all; a loop is named by its open.
    if (errno == ELOOP) {
      return FileKind::loop;
    }
    struct stat info;
    if (errno == ENXIO && ::stat(path.c_str(), &info) == 0) {
      return kindOfMode(info.st_mode);
    }
    return FileKind::missing;
  }
  struct stat info;
  const FileKind kind = ::fstat(fd, &info) == 0 ? kindOfMode(info.st_mode) : FileKind::missing;
  ::close(fd);
  return kind;
}

bool readPieces(const std::string& path,
                bool (*piece)(void* context, const std::uint8_t* bytes, int count), void* context) {
  const int fd = openWithoutWaiting(path);
  if (fd < 0) {
    return false;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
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
    if (!piece(context, buffer, static_cast<int>(got))) {
      ::close(fd);
      return true;
    }
  }
}

char pathSeparator() {
  return '/';
}

bool refusedAsReport(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && readOnlyFile(info);
}

void holdOutcomes(const std::string&) {}

// A terminal outlives the process: nothing closes with it.
void setClosingHint(int, int, std::string (*)()) {}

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
  return posix::userCharset().characters[0xC0].bytes[0] != '?';
}

std::string userText(const std::string& windows1251) {
  // The messages' dashes, quotes and the number sign where the locale's set
  // lacks them (KOI8-R has none of them) as their plain look-alikes, not as
  // a '?' in the middle of a sentence.
  static constexpr struct {
    std::uint8_t byte;
    const char* plain;
  } lookAlikes[] = {{0x96, "-"},  {0x97, "-"},  {0xAB, "\""}, {0xBB, "\""},
                    {0x84, "\""}, {0x93, "\""}, {0x94, "\""}, {0xB9, "No"}};
  const DisplayCharset& charset = posix::userCharset();
  std::string shown;
  for (const char c : windows1251) {
    const auto byte = static_cast<std::uint8_t>(c);
    const char* plain = nullptr;
    for (const auto& entry : lookAlikes) {
      if (entry.byte == byte && charset.characters[byte].bytes[0] == '?') {
        plain = entry.plain;
      }
    }
    shown += plain != nullptr ? std::string(plain) : encodeConsoleRows(charset, &byte, 1);
  }
  return shown;
}

bool outputIsTerminal() {
#ifdef __EMSCRIPTEN__
  // Emscripten calls every standard stream a terminal; the page shows its
  // own summary, and the Node.js form writes its lines for scripts.
  return false;
#else
  return ::isatty(STDOUT_FILENO) == 1;
#endif
}

bool writeText(bool toError, const std::string& bytes) {
  return writeAllToDescriptor(toError ? STDERR_FILENO : STDOUT_FILENO,
                              reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              static_cast<int>(bytes.size()));
}

}  // namespace tolvek::os
