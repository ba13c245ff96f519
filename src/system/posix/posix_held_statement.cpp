// SPDX-License-Identifier: MIT
// The statement and the draft the hold opened (statement_host.h,
// posix_guard.h), taken over by the converter's open and create, the
// statement read for the checks, and the draft's size.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "system/posix/posix_guard.h"
#include "system/posix/posix_report_held.h"
#include "system/statement_host.h"

namespace tolvek::os {

int takeDraft(const std::string& path, struct stat* seen) {
  if (draftTaken || path != held().draftPath) {
    return -1;
  }
  if (draftKind == DraftKind::comparing) {
    *seen = reportSeen;
  } else {
    // Made a moment before, exclusively: no input of the run can be it.
    *seen = {};
    seen->st_mode = S_IFREG | 0600;
    seen->st_dev = static_cast<dev_t>(-1);
    seen->st_ino = static_cast<ino_t>(-1);
  }
  // The converter's close leaves this descriptor open (keepsDraft): it
  // stays for the draft's bits and its rename. Compared, the converter
  // writes to the old report's until the first difference gives its blocks
  // a draft to go to.
  const int own = draftKind == DraftKind::comparing ? reportFd : draftFd;
  if (own < 0) {
    return -1;
  }
  draftTaken = true;
  handedFd = own;
  return own;
}

bool keepsDraft(int fd, const std::uint64_t* size) {
  if (fd < 0 || fd != handedFd) {
    return false;
  }
  handedFd = -1;
  draftSizeKnown = size != nullptr;
  draftBytes = size != nullptr ? *size : 0;
  return true;
}

int takeStatement(const std::string& path, struct stat* seen) {
  if (statementFd < 0 || !statementNoted || path != held().statementPath) {
    return -1;
  }
  *seen = statementSeen;
  const int fd = statementFd;
  statementFd = -1;
  return fd;
}

FileKind heldStatementKind() {
  return statementNoted ? kindOfMode(statementSeen.st_mode) : FileKind::missing;
}

bool readHeldStatement(bool (*piece)(void* context, const std::uint8_t* bytes, int count),
                       void* context) {
  if (statementFd < 0 || !statementNoted || !S_ISREG(statementSeen.st_mode)) {
    return false;
  }
  std::uint8_t buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(statementFd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return got == 0;
    }
    if (!piece(context, buffer, static_cast<int>(got))) {
      return true;
    }
    // A regular file's read comes back short only at its end.
    if (got < static_cast<ssize_t>(sizeof buffer)) {
      return true;
    }
    at += got;
  }
}

std::uint64_t draftSize() {
  if (unchanged) {
    return static_cast<std::uint64_t>(reportSeen.st_size);
  }
  if (draftSizeKnown) {
    return draftBytes;
  }
  struct stat info;
  return draftFd >= 0 && ::fstat(draftFd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size)
                                                      : 0;
}

}  // namespace tolvek::os
