// SPDX-License-Identifier: MIT
// POSIX side of the statement mode's report place (statement_host.h): the
// report held and locked, the private draft, its checked rename, and the
// ending signals, which remove a draft in hand. The web host shares it.
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "system/failure_codes.h"
#include "system/posix/posix_blocks.h"
#include "system/posix/posix_errors.h"
#include "system/posix/posix_guard.h"
#include "system/posix/posix_write.h"
#include "system/statement_host.h"

#ifdef __EMSCRIPTEN__
#include "system/web/web_signals.h"
#endif

namespace tolvek::os {

namespace {

volatile sig_atomic_t interrupted = 0;

#ifdef __EMSCRIPTEN__
// Node.js runs its own signal handlers (src/system/web/web_signals.h): it
// is told the draft in hand (makeDraft tells it first, before the draft
// exists) and when the endings wait.
void tellDraft(const std::string& path) {
  web::draftInHand(path.c_str());
}
void tellEndingsHeld(bool held) {
  web::endingsHeld(held);
}
#else
void tellDraft(const std::string&) {}
void tellEndingsHeld(bool) {}
#endif

// One statement's files while its report is held (holdReport until
// placeReport or dropReport), kept where a signal handler may read them:
// the draft's name is set before `draftInHand` says so, and changed only
// after it no longer does. Names are relative to the folder's descriptor,
// so that a folder moved meanwhile, or a long path, changes nothing.
int folderFd = -1;
char draftName[64] = {};
volatile sig_atomic_t draftInHand = 0;
int draftFd = -1;
bool draftTaken = false;
// The descriptor the converter was given (the draft's, or the held
// report's while the bytes are compared), which its close leaves open, and
// how many bytes it left there (once closed in blocks).
int handedFd = -1;
bool draftSizeKnown = false;
std::uint64_t draftBytes = 0;
// The statement, opened for the converter's open to take over, and what it
// was when its reading began.
int statementFd = -1;
bool statementNoted = false;
struct stat statementSeen = {};
// The report that existed, held open and locked until it is replaced.
int reportFd = -1;
struct stat reportSeen = {};
// Whether the ending signals wait (placeReport until letEndingsCome).
bool endingsHeld = false;
// What the new report is written into: a named draft; an unnamed file in
// the folder (O_TMPFILE), given a name only as it is put in place, so that
// nothing of it outlives the process; or, where a report is held that can
// be read, nothing yet: the bytes are compared with the old report's, and
// a draft is made at the first difference (unchanged: they never differed).
enum class DraftKind : std::uint8_t { named, unnamed, comparing };
DraftKind draftKind = DraftKind::named;
bool reportReadable = false;
bool unchanged = false;

// The names of the statement in hand and the message an ending writes,
// made on the heap when first needed, so that the process runs no
// constructor and no destructor for them.
struct HeldNames {
  std::string draftPath;  // as the converter's create is given it
  std::string statementPath;
  std::string statementName;
  std::string reportName;
  std::string endMessage;
};
HeldNames* heldNames = nullptr;

HeldNames& held() {
  if (heldNames == nullptr) {
    heldNames = new HeldNames;
  }
  return *heldNames;
}

[[noreturn]] void endNow(int status) {
  if (draftInHand != 0) {
    ::unlinkat(folderFd, draftName, 0);
  }
  // Set before any ending is taken (watchInterrupt).
  if (heldNames != nullptr) {
    const std::string& message = heldNames->endMessage;
    writeAllToDescriptor(STDERR_FILENO, reinterpret_cast<const std::uint8_t*>(message.data()),
                         static_cast<int>(message.size()));
  }
  ::_exit(status);
}

void noteInterrupt(int) {
  if (interrupted != 0) {
    endNow(128 + SIGINT);
  }
  interrupted = 1;
}

void endBySignal(int signal) {
  endNow(128 + signal);
}

// The signals that end a run at once, removing its draft: every signal
// whose default ends the process but those of a crash (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP keep their own action, so that
// a crash stays one and a sanitizer keeps its handlers) and the two the
// converter ignores (SIGPIPE, SIGXFSZ). SIGINT is the interrupt.
constexpr int endingSignals[] = {
    SIGHUP,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
#ifdef SIGVTALRM
    SIGVTALRM,
#endif
#ifdef SIGPROF
    SIGPROF,
#endif
#ifdef SIGXCPU
    SIGXCPU,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Every ending signal and the interrupt, as one set.
sigset_t makeEndingSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  for (const int signal : endingSignals) {
    sigaddset(&set, signal);
  }
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    sigaddset(&set, signal);
  }
#endif
  return set;
}

// The set, made once: each statement blocks and unblocks it.
const sigset_t& endingSet() {
  static const sigset_t set = makeEndingSet();
  return set;
}

}  // namespace

namespace {

// The failure code a run from the settings file gives for what stopped a
// report's place being held or taken.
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

void closeHeld(int* fd) {
  if (*fd >= 0) {
    ::close(*fd);
    *fd = -1;
  }
}

// Everything held for the statement let go; the draft no longer in hand.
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

// The report by that name in the held folder, when one is there: opened
// for writing without being emptied (so the runner's right to write it is
// checked) and locked as a run's report. A lock taken on a file that
// another run renamed away holds nothing: the name must still lead to the
// file locked, else it is looked at again. Gives 0 (reportFd is -1 when no
// report is there) or a failure code.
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

// The draft, created exclusively and never through a link: 0, a failure
// code, or placeCollided when every fresh name was taken.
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

namespace {

// An unnamed file in the held folder for a new report, made as a new
// report is (the umask, the folder's default ACL): 0, or -1 where the
// system or the file system has none.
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

// The unnamed file given `name` in the held folder: 0, or the errno (EEXIST
// where the name is taken). A link by the handle needs a right older kernels
// keep to the few; the process's own name for the handle needs none.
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

namespace {

// Where a path's last part begins: after its last '/'. (The backend names
// paths itself; the statement mode's own rules are system/path_names.h.)
std::size_t lastPartAt(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

namespace {

// The unnamed file given a fresh draft's name in the folder, so that it can
// be renamed over a report: 0, placeCollided, or a failure code.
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

}  // namespace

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
#ifdef __EMSCRIPTEN__
  // The web host writes every report into a draft: its file systems are
  // not shown to keep a report's bytes apart from the converter's writes
  // the way the comparison needs, so none is made there.
  reportReadable = false;
#endif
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

void compareIfHeld(int fd) {
  if (draftKind == DraftKind::comparing) {
    compareBlocks(fd, reportFd, divergedFromReport, reportUnchanged);
  }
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

int placeReport() {
  // An ending signal from here waits for the line that says what happened.
  const sigset_t& endings = endingSet();
  ::sigprocmask(SIG_BLOCK, &endings, nullptr);
  endingsHeld = true;
  tellEndingsHeld(true);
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

void letEndingsCome() {
  if (endingsHeld) {
    endingsHeld = false;
    tellEndingsHeld(false);
    const sigset_t& endings = endingSet();
    ::sigprocmask(SIG_UNBLOCK, &endings, nullptr);
  }
}

void watchInterrupt(const std::string& message) {
  held().endMessage = message;
#ifdef __EMSCRIPTEN__
  // Under Node.js, sigaction reaches no real signal: its own listeners do.
  web::watchEndings(message);
#endif
  // What the process was started with, judged once, before anything is
  // changed: only a signal left at its default is taken. One left ignored
  // (nohup, a shell's background job) stays ignored, and one a host of
  // the converter handles itself (a fuzzer's alarm) stays its.
  static sigset_t takenAtStart;
  static const bool judged = [] {
    sigemptyset(&takenAtStart);
    const sigset_t& all = endingSet();
    for (int signal = 1; signal < NSIG; ++signal) {
      struct sigaction inherited;
      if (sigismember(&all, signal) == 1 && ::sigaction(signal, nullptr, &inherited) == 0 &&
          (inherited.sa_flags & SA_SIGINFO) == 0 && inherited.sa_handler == SIG_DFL) {
        sigaddset(&takenAtStart, signal);
      }
    }
    return true;
  }();
  (void)judged;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  // Every read and write of the backend asks again after a signal; nothing
  // in the statement mode waits (its files are opened without waiting), and
  // a second interrupt ends the process.
  action.sa_flags = SA_RESTART;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&takenAtStart, signal) != 1) {
      continue;
    }
    action.sa_handler = signal == SIGINT ? noteInterrupt : endBySignal;
    ::sigaction(signal, &action, nullptr);
  }
}

bool interruptRequested() {
#ifdef __EMSCRIPTEN__
  if (web::interruptNoted()) {
    return true;
  }
#endif
  return interrupted != 0;
}

int interruptedStatus() {
  return 128 + SIGINT;
}

}  // namespace tolvek::os
