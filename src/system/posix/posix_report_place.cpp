// SPDX-License-Identifier: MIT
// POSIX side of the statement mode's report place (statement_host.h): the
// report held and locked while a statement is converted. The draft is
// posix_draft.cpp's, its rename posix_report_rename.cpp's, the converter's
// take-over posix_held_statement.cpp's and the ending signals
// posix_endings.cpp's. The web host shares it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "system/failure_codes.h"
#include "system/posix/posix_draft.h"
#include "system/posix/posix_errors.h"
#include "system/posix/posix_guard.h"
#include "system/posix/posix_report_held.h"
#include "system/statement_host.h"

#ifdef __EMSCRIPTEN__
#include "system/web/web_signals.h"
#endif

namespace tolvek::os {

int folderFd = -1;
char draftName[64] = {};
volatile sig_atomic_t draftInHand = 0;
int draftFd = -1;
bool draftTaken = false;
int handedFd = -1;
bool draftSizeKnown = false;
std::uint64_t draftBytes = 0;
int statementFd = -1;
bool statementNoted = false;
struct stat statementSeen = {};
int reportFd = -1;
struct stat reportSeen = {};
DraftKind draftKind = DraftKind::named;
bool reportReadable = false;
bool unchanged = false;
HeldNames* heldNames = nullptr;

namespace {

#ifdef __EMSCRIPTEN__
// Node.js runs its own signal handlers (src/system/web/web_signals.h): it
// is told the draft in hand (makeDraft tells it first, before the draft
// exists).
void tellDraft(const std::string& path) {
  web::draftInHand(path.c_str());
}
#else
void tellDraft(const std::string&) {}
#endif

void closeHeld(int* fd) {
  if (*fd >= 0) {
    ::close(*fd);
    *fd = -1;
  }
}

// Where a path's last part begins: after its last '/'. (The backend names
// paths itself; the statement mode's own rules are system/path_names.h.)
std::size_t lastPartAt(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

HeldNames& held() {
  if (heldNames == nullptr) {
    heldNames = new HeldNames;
  }
  return *heldNames;
}

int placeFailure(int error) {
  if (error == EROFS) {
    return failure::writeProtected;
  }
  if (posix::isFullDisk(error) || error == EFBIG) {
    return failure::diskFull;
  }
  if (error == EAGAIN || error == EWOULDBLOCK) {
    return failure::systemError;
  }
  return failure::accessDenied;
}

bool sameFileSeen(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void letGo() {
  draftInHand = 0;
  tellDraft({});
  closeHeld(&draftFd);
  closeHeld(&statementFd);
  closeHeld(&reportFd);
  closeHeld(&folderFd);
  statementNoted = false;
  draftTaken = false;
  handedFd = -1;
  draftSizeKnown = false;
  draftKind = DraftKind::named;
  reportReadable = false;
  unchanged = false;
}

int holdExistingReport() {
  for (int look = 0; look < 16; ++look) {
    struct stat named;
    // For reading too where the runner may, so that new bytes can be
    // compared with the old.
    constexpr int flags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folderFd, held().reportName.c_str(), O_RDWR | flags);
    const bool readable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
      fd = ::openat(folderFd, held().reportName.c_str(), O_WRONLY | flags);
    }
    if (fd < 0) {
      // Nothing by that name: a new report. A link put in its place since
      // the checks (ELOOP) is not written through.
      if (errno == ENOENT) {
        return 0;
      }
      if (errno == ELOOP || errno == ENXIO) {
        return failure::accessDenied;
      }
      return errno == EACCES || errno == EPERM ? placeReportUnwritable : placeFailure(errno);
    }
    // Anything but a file put in its place since the checks is not held.
    struct stat locked;
    if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      ::close(fd);
      return failure::accessDenied;
    }
    if (lockAsReport(fd) != 0) {
      ::close(fd);
      return failure::systemError;
    }
    if (::fstatat(folderFd, held().reportName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFileSeen(locked, named)) {
      reportFd = fd;
      reportSeen = locked;
      reportReadable = readable;
      return 0;
    }
    ::close(fd);
  }
  return failure::systemError;
}

int holdReport(const std::string& statement, const std::string& reportPath, std::string* draft) {
  letGo();
  const std::string folder =
      lastPartAt(reportPath) == 0 ? std::string(".") : reportPath.substr(0, lastPartAt(reportPath));
  folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    const int code = placeFailure(errno);
    letGo();
    return code;
  }
  held().statementPath = statement;
  held().statementName = statement.substr(lastPartAt(statement));
  held().reportName = reportPath.substr(lastPartAt(reportPath));
  // A statement that cannot be opened is the converter's open to name.
#ifdef __EMSCRIPTEN__
  // Node.js waits in an open of a named pipe whatever the flags: only a
  // regular file is opened there, and anything else is told by its name.
  struct stat named;
  const bool openable =
      ::fstatat(folderFd, held().statementName.c_str(), &named, 0) == 0 && S_ISREG(named.st_mode);
#else
  const bool openable = true;
#endif
  statementFd = openable ? ::openat(folderFd, held().statementName.c_str(),
                                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                         : -1;
  statementNoted = statementFd >= 0 && ::fstat(statementFd, &statementSeen) == 0;
  int code = holdExistingReport();
  if (code == 0 && reportFd >= 0 && reportReadable) {
    // Compared first: the draft is made only where the bytes differ.
    draftKind = DraftKind::comparing;
    std::memcpy(draftName, ".tolvek_m-unfinished-report-", sizeof ".tolvek_m-unfinished-report-");
  } else if (code == 0 && (reportFd >= 0 || makeUnnamed() != 0)) {
    code = makeDraft(reportFd >= 0);
  } else if (code == 0) {
    // The name the converter's create is given: no file has it.
    std::memcpy(draftName, ".tolvek_m-unfinished-report-", sizeof ".tolvek_m-unfinished-report-");
  }
  if (code != 0) {
    letGo();
    return code;
  }
  held().draftPath = reportPath.substr(0, lastPartAt(reportPath)) + draftName;
  *draft = held().draftPath;
  tellDraft(held().draftPath);
  return 0;
}

}  // namespace tolvek::os
