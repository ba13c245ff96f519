// SPDX-License-Identifier: MIT
// The statement mode's report put in place (statement_host.h, placeReport
// and dropReport): the draft given what the replaced report was (owner,
// bits, attributes) and renamed onto its name, or onto nothing where no
// report was there, once the statement is seen unchanged.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "system/failure_codes.h"
#include "system/posix/posix_draft.h"
#include "system/posix/posix_endings.h"
#include "system/posix/posix_report_held.h"
#include "system/statement_host.h"

namespace tolvek::os {

namespace {

// The replaced report's owner and group, permission bits and ACL and
// extended attributes on the draft, as far as the runner may set them:
// what cannot be kept does not stop the report. Setuid, setgid and sticky
// bits are never carried onto new content.
void keepWhatTheReportWas() {
  // The group alone where the runner may give that but not the owner (a
  // group of its own); else the runner's own stay.
  const bool owned = ::fchown(draftFd, reportSeen.st_uid, reportSeen.st_gid) == 0 ||
                     ::fchown(draftFd, static_cast<uid_t>(-1), reportSeen.st_gid) == 0;
  (void)owned;
  ::fchmod(draftFd, reportSeen.st_mode & 0777);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  char names[4096];
  const ssize_t length = ::flistxattr(reportFd, names, sizeof names);
  for (ssize_t at = 0; at < length;) {
    const char* name = names + at;
    at += static_cast<ssize_t>(std::strlen(name)) + 1;
    const std::string_view kept(name);
    if (kept != "system.posix_acl_access" && kept.rfind("user.", 0) != 0 &&
        kept.rfind("security.", 0) != 0 && kept.rfind("trusted.", 0) != 0) {
      continue;
    }
    char value[65536];
    const ssize_t size = ::fgetxattr(reportFd, name, value, sizeof value);
    if (size >= 0) {
      (void)::fsetxattr(draftFd, name, value, static_cast<std::size_t>(size), 0);
    }
  }
#endif
}

// The draft renamed onto the report's name where nothing is there: never
// over a report that appeared meanwhile. 0, EEXIST, or another errno.
int renameOntoNothing() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(RENAME_NOREPLACE)
  if (::renameat2(folderFd, draftName, folderFd, held().reportName.c_str(), RENAME_NOREPLACE) ==
      0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    return errno;
  }
#endif
  // A link, then the draft's name removed: the link fails on a name taken.
  if (::linkat(folderFd, draftName, folderFd, held().reportName.c_str(), 0) == 0) {
    ::unlinkat(folderFd, draftName, 0);
    return 0;
  }
  if (errno == EEXIST) {
    return EEXIST;
  }
  // A file system without links (FAT, the page's own): a look, then the
  // rename, which is as near as such a system comes.
  struct stat named;
  if (::fstatat(folderFd, held().reportName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0) {
    return EEXIST;
  }
  return ::renameat(folderFd, draftName, folderFd, held().reportName.c_str()) == 0 ? 0 : errno;
}

// Whether the statement's name still leads to the file that was read, with
// the size and time of last change it had when its reading began.
bool statementUnchanged() {
  struct stat now;
  return ::fstatat(folderFd, held().statementName.c_str(), &now, 0) == 0 &&
         sameFileSeen(now, statementSeen) && now.st_size == statementSeen.st_size &&
         now.st_mtim.tv_sec == statementSeen.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == statementSeen.st_mtim.tv_nsec;
}

}  // namespace

int placeReport() {
  // An ending signal from here waits for the line that says what happened.
  holdEndings();
  if (statementNoted && !statementUnchanged()) {
    dropReport();
    return placeStatementChanged;
  }
  // Its bytes would not change: the report is left as it is, date and all.
  if (unchanged) {
    letGo();
    return 0;
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (reportFd >= 0) {
      keepWhatTheReportWas();
      if (::renameat(folderFd, draftName, folderFd, held().reportName.c_str()) != 0) {
        const int code = placeFailure(errno);
        dropReport();
        return code;
      }
      letGo();
      return 0;
    }
    const int error = draftKind == DraftKind::unnamed ? nameUnnamed(held().reportName.c_str())
                                                      : renameOntoNothing();
    if (error == 0) {
      letGo();
      return 0;
    }
    if (error != EEXIST) {
      dropReport();
      return placeFailure(error);
    }
    // Another run made the report meanwhile: it is held as one that was
    // there, and replaced; an unnamed file first takes a fresh name of its
    // own to be renamed over it.
    int code = draftKind == DraftKind::unnamed ? nameTheUnnamedDraft() : 0;
    if (code == 0) {
      code = holdExistingReport();
    }
    if (code != 0) {
      dropReport();
      return code;
    }
  }
  dropReport();
  return failure::systemError;
}

void dropReport() {
  // Removed before it is let go, so that no signal comes between.
  if (draftInHand != 0) {
    ::unlinkat(folderFd, draftName, 0);
  }
  letGo();
}

}  // namespace tolvek::os
