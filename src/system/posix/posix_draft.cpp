// SPDX-License-Identifier: MIT
// The draft a statement's new report is written into (posix_draft.h): its
// fresh name, its exclusive create, the unnamed file and its names, and the
// draft made at the first difference from the old report.
#include "system/posix/posix_draft.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "system/failure_codes.h"
#include "system/posix/posix_blocks.h"
#include "system/posix/posix_guard.h"
#include "system/posix/posix_report_held.h"
#include "system/posix/posix_write.h"
#include "system/statement_host.h"

#ifdef __EMSCRIPTEN__
#include "system/web/web_signals.h"
#endif

namespace tolvek::os {

namespace {

// A name for a draft that nobody can predict: a shared folder's other users
// cannot lay a link or a file in its way beforehand.
void freshDraftName() {
  std::uint8_t random[8] = {};
  if (::getentropy(random, sizeof random) != 0) {
    // No entropy to be had: the time and the process still make a name
    // that the exclusive create checks.
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^
                          (static_cast<std::uint64_t>(::getpid()) << 32) ^
                          static_cast<std::uint64_t>(now.tv_sec);
    std::memcpy(random, &mixed, sizeof random);
  }
  static const char hex[] = "0123456789abcdef";
  char name[sizeof draftName];
  std::size_t at = 0;
  for (const char c : std::string_view(".tolvek_m-unfinished-report-")) {
    name[at++] = c;
  }
  for (const std::uint8_t byte : random) {
    name[at++] = hex[byte >> 4];
    name[at++] = hex[byte & 15];
  }
  name[at] = '\0';
  // Not yet in hand while it changes.
  draftInHand = 0;
  std::memcpy(draftName, name, sizeof name);
}

}  // namespace

int makeDraft(bool replacing) {
  // Only its owner may read a report's new bytes while they are written,
  // where the report they replace may be private; a new report is made as
  // a run's report is, with the umask and the folder's default ACL.
  const mode_t bits = replacing ? 0600 : 0666;
  for (int attempt = 0; attempt < 16; ++attempt) {
    freshDraftName();
    // In hand from before it exists: an ending signal between its creation
    // and its being known would leave it behind. Removing a name that was
    // never made removes nothing of anyone's: nobody can guess it.
#ifdef __EMSCRIPTEN__
    web::draftInFolder(folderFd, draftName);
#endif
    draftInHand = 1;
    const int fd =
        ::openat(folderFd, draftName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits);
    if (fd >= 0) {
      draftFd = fd;
      return 0;
    }
    const int error = errno;
    draftInHand = 0;
    if (error == EACCES || error == EPERM) {
      return placeFolderUnwritable;
    }
    if (error != EEXIST) {
      return placeFailure(error);
    }
  }
  return placeCollided;
}

int makeUnnamed() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(O_TMPFILE)
  const int fd = ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    draftFd = fd;
    draftKind = DraftKind::unnamed;
    return 0;
  }
#endif
  return -1;
}

int nameUnnamed(const char* name) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (::linkat(draftFd, "", folderFd, name, AT_EMPTY_PATH) == 0) {
    return 0;
  }
  if (errno == EEXIST) {
    return EEXIST;
  }
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", draftFd);
  return ::linkat(AT_FDCWD, self, folderFd, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
#else
  (void)name;
  return ENOSYS;
#endif
}

namespace {

// The errno a write of the converter's meets where no draft could be made
// at the first difference.
int errnoOfPlaceFailure(int code) {
  switch (code) {
    case failure::writeProtected:
      return EROFS;
    case failure::diskFull:
      return ENOSPC;
    default:
      return EACCES;
  }
}

// The first difference from the old report: a private draft for the
// converter's bytes (`*into`), with the equal bytes that came first.
int divergedFromReport(std::uint64_t equal, int* into) {
  if (const int code = makeDraft(true)) {
    return errnoOfPlaceFailure(code);
  }
  draftKind = DraftKind::named;
  std::uint8_t buffer[65536];
  for (std::uint64_t copied = 0; copied < equal;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, equal - copied));
    const ssize_t got = ::pread(reportFd, buffer, wanted, static_cast<off_t>(copied));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return got < 0 ? errno : EIO;
    }
    if (const int error = writeAllToDescriptor(draftFd, buffer, static_cast<int>(got)) ? 0 : EIO) {
      return error;
    }
    copied += static_cast<std::uint64_t>(got);
  }
  *into = draftFd;
  return 0;
}

void reportUnchanged() {
  unchanged = true;
}

}  // namespace

int nameTheUnnamedDraft() {
  int named = EEXIST;
  for (int tries = 0; tries < 16 && named == EEXIST; ++tries) {
    freshDraftName();
    draftInHand = 1;
    named = nameUnnamed(draftName);
    if (named != 0) {
      draftInHand = 0;
    }
  }
  if (named != 0) {
    return named == EEXIST ? placeCollided : placeFailure(named);
  }
  draftKind = DraftKind::named;
  return 0;
}

void compareIfHeld(int fd) {
  if (draftKind == DraftKind::comparing) {
    compareBlocks(fd, reportFd, divergedFromReport, reportUnchanged);
  }
}

}  // namespace tolvek::os
