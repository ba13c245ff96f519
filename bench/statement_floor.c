// SPDX-License-Identifier: MIT
/* The statement mode's floor: the leanest program that does what
 * "tolvek_m [--] STATEMENT.htm|FOLDER..." must do for each statement, in
 * one process, and writes the same reports. Its time is what the system
 * needs for a folder of statements whatever the program; the mode's time
 * above it is its own work (bench/statement_table.cpp times the two).
 *
 * Per statement it makes the calls the mode's guarantees need, and no more
 * (docs/design-notes.md, "Reports whole or not at all"):
 * - the folder opened, every later call relative to it (a folder moved
 *   meanwhile takes its draft and report along);
 * - the statement opened without waiting (a FIFO would not hold it up) and
 *   known by fstat (a regular file, and which one); read by pread for the
 *   byte scan, then held shared against writers and read for the
 *   conversion, both in 64 KiB blocks (a short read is the end);
 * - an existing report opened for writing without being emptied (the
 *   runner's right to write it), known by fstat, locked as a run's report
 *   (an open file description lock: another run's report is never
 *   replaced), and its name looked at again (a lock on a file renamed away
 *   holds nothing);
 * - the new bytes compared with the old report's by pread, block by block;
 *   a report equal to its end is left alone: no draft, nothing written or
 *   renamed. At the first difference a private draft (an unguessable name,
 *   created exclusively, never through a link, mode 0600) gets the equal
 *   part and the rest, then the old report's owner, group, bits and
 *   extended attributes, and is renamed over it;
 * - a new report written into an unnamed file, linked onto its name when
 *   done (nothing of it outlives the process); a report that appeared
 *   meanwhile is held and replaced as above;
 * - the ending signals blocked from the statement's last check (its name
 *   still leads to the file read, with its size and time) until its
 *   outcome line is written, so that a signal ends the run only after the
 *   line that says where the report stands.
 * The checks that need no system call are left out: the byte scan's
 * verdict, duplicates, and the guard of other names (the listing's inode
 * numbers tell it); they cost next to nothing beside the calls. A folder
 * is listed once and its "*.htm" (any case) taken in byte order of their
 * names.
 *
 * POSIX (Linux) only; the conversion is the settings floor's
 * (floor_lines.h). */
#define _GNU_SOURCE /* open file description locks, O_TMPFILE, linkat by handle */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

typedef int File;

#define FLOOR_BLOCK_SIZE 65536
enum { reportBufferSize = 65536, pathRoom = 8192 };

static unsigned char block[FLOOR_BLOCK_SIZE];

/* One read: on a regular file, fewer bytes than asked only at its end. */
static int readBlock(File fd, unsigned char* into) {
  for (;;) {
    const ssize_t got = read(fd, into, FLOOR_BLOCK_SIZE);
    if (got >= 0) {
      return (int)got;
    }
    if (errno != EINTR) {
      return 0; /* seen as the end; the statement then fails below */
    }
  }
}

/* One statement's files. `draftInHand` says a named draft exists that an
 * ending signal must remove. */
static int folderFd = -1;
static int reportFd = -1; /* the old report, held and locked; -1: none */
static int draft = -1;    /* what the new bytes go to; -1: none yet */
static int unnamed;       /* draft is an unnamed file */
static struct stat reportSeen;
static char draftName[64];
static volatile sig_atomic_t draftInHand;

static int writeFailed;
static unsigned char reportBuffer[reportBufferSize];
static unsigned char oldBytes[reportBufferSize + 1];
static int buffered;
static int comparing; /* the new bytes so far equal the old report's */
static off_t equal;   /* how many */

static int writeWhole(int fd, const unsigned char* at, size_t count) {
  while (count > 0) {
    const ssize_t put = write(fd, at, count);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return 0;
    }
    at += put;
    count -= (size_t)put;
  }
  return 1;
}

/* An unguessable draft name, in hand from before the draft exists: an
 * ending signal between its creation and its being known would leave it. */
static int freshDraftName(void) {
  unsigned char random[8];
  if (getrandom(random, sizeof random, 0) != (ssize_t)sizeof random) {
    return 0;
  }
  static const char hex[] = "0123456789abcdef";
  char name[sizeof draftName];
  int at = snprintf(name, sizeof name, ".tolvek_m-unfinished-report-");
  for (int i = 0; i < 8; ++i) {
    name[at++] = hex[random[i] >> 4];
    name[at++] = hex[random[i] & 15];
  }
  name[at] = '\0';
  draftInHand = 0;
  memcpy(draftName, name, sizeof name);
  draftInHand = 1;
  return 1;
}

/* A fresh draft beside the old report, with the `equal` bytes they share. */
static int makeDraft(void) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (!freshDraftName()) {
      return 0;
    }
    draft = openat(folderFd, draftName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (draft >= 0) {
      break;
    }
    draftInHand = 0;
    if (errno != EEXIST) {
      return 0;
    }
  }
  for (off_t copied = 0; draft >= 0 && copied < equal;) {
    size_t wanted = (size_t)(equal - copied);
    if (wanted > sizeof oldBytes) {
      wanted = sizeof oldBytes;
    }
    const ssize_t got = pread(reportFd, oldBytes, wanted, copied);
    if (got <= 0 || !writeWhole(draft, oldBytes, (size_t)got)) {
      return 0;
    }
    copied += got;
  }
  return draft >= 0;
}

/* The kept bytes to the draft; while they equal the old report's, only
 * compared (`last`: the old report must end with them). */
static void flushReport(int last) {
  if (comparing) {
    const size_t wanted = (size_t)buffered + (last ? 1 : 0);
    const ssize_t got = pread(reportFd, oldBytes, wanted, equal);
    if (got == buffered && memcmp(oldBytes, reportBuffer, (size_t)buffered) == 0) {
      equal += buffered;
      buffered = 0;
      return;
    }
    comparing = 0;
    if (!makeDraft()) {
      writeFailed = 1;
      buffered = 0;
      return;
    }
  }
  if (!writeWhole(draft, reportBuffer, (size_t)buffered)) {
    writeFailed = 1;
  }
  buffered = 0;
}

static void putBytes(const void* bytes, int count) {
  if (buffered + count > reportBufferSize) {
    flushReport(0);
  }
  memcpy(reportBuffer + buffered, bytes, (size_t)count);
  buffered += count;
}

static void writeLine(const void* bytes, int count) {
  putBytes(bytes, count);
  putBytes("\r\n", 2);
}

#include "floor_lines.h"

static void say(const char* name, const char* outcome) {
  char line[pathRoom + 64];
  const int length = snprintf(line, sizeof line, "%s: %s\n", name, outcome);
  if (length > 0 && write(STDOUT_FILENO, line, (size_t)length) != length) {
    writeFailed = 1;
  }
}

static int endsInHtm(const char* name) {
  const size_t length = strlen(name);
  return length >= 4 && name[length - 4] == '.' && (name[length - 3] | 0x20) == 'h' &&
         (name[length - 2] | 0x20) == 't' && (name[length - 1] | 0x20) == 'm';
}

/* The ending signals: every one whose default ends the process but a
 * crash's and the two ignored (SIGPIPE, SIGXFSZ). */
static sigset_t endings;

static void endBySignal(int signal) {
  if (draftInHand) {
    unlinkat(folderFd, draftName, 0);
  }
  _exit(128 + signal);
}

/* Only a signal at its default is taken: one ignored stays ignored. */
static void takeEndings(void) {
  static const int named[] = {SIGINT,  SIGHUP,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR};
  sigemptyset(&endings);
  for (size_t i = 0; i < sizeof named / sizeof named[0]; ++i) {
    sigaddset(&endings, named[i]);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    sigaddset(&endings, signal);
  }
  struct sigaction take;
  memset(&take, 0, sizeof take);
  take.sa_handler = endBySignal;
  take.sa_mask = endings;
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction was;
    if (sigismember(&endings, signal) == 1 && sigaction(signal, &take, &was) == 0 &&
        was.sa_handler == SIG_IGN) {
      sigaction(signal, &was, NULL);
    }
  }
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

/* The report by that name, when one is there, held: 1 (reportFd -1 when
 * none is there), or 0 when it cannot be. */
static int holdReport(const char* report) {
  for (int look = 0; look < 16; ++look) {
    const int fd =
        openat(folderFd, report, O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      return errno == ENOENT;
    }
    struct flock lock;
    memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    struct stat named;
    if (fstat(fd, &reportSeen) != 0 || !S_ISREG(reportSeen.st_mode) ||
        fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      close(fd);
      return 0;
    }
    if (fstatat(folderFd, report, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == reportSeen.st_dev && named.st_ino == reportSeen.st_ino) {
      reportFd = fd;
      return 1;
    }
    close(fd);
  }
  return 0;
}

/* The old report's owner, group, bits (never setuid, setgid, sticky) and
 * kept attributes on the draft, as far as the runner may; then the rename. */
static int replaceReport(const char* report) {
  const int owned = fchown(draft, reportSeen.st_uid, reportSeen.st_gid) == 0 ||
                    fchown(draft, (uid_t)-1, reportSeen.st_gid) == 0;
  (void)owned;
  (void)fchmod(draft, reportSeen.st_mode & 0777);
  static char names[4096];
  const ssize_t length = flistxattr(reportFd, names, sizeof names);
  for (ssize_t at = 0; at < length;) {
    const char* name = names + at;
    at += (ssize_t)strlen(name) + 1;
    if (strcmp(name, "system.posix_acl_access") == 0 || strncmp(name, "user.", 5) == 0 ||
        strncmp(name, "security.", 9) == 0 || strncmp(name, "trusted.", 8) == 0) {
      static char value[65536];
      const ssize_t size = fgetxattr(reportFd, name, value, sizeof value);
      if (size >= 0) {
        (void)fsetxattr(draft, name, value, (size_t)size, 0);
      }
    }
  }
  return renameat(folderFd, draftName, folderFd, report) == 0;
}

/* The unnamed file given `name`: 0, or the errno (EEXIST: the name is
 * taken). The link by the handle needs a right older kernels keep to the
 * few; the process's own name for the handle needs none. */
static int nameUnnamed(const char* name) {
  if (linkat(draft, "", folderFd, name, AT_EMPTY_PATH) == 0) {
    return 0;
  }
  if (errno == EEXIST) {
    return EEXIST;
  }
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", draft);
  return linkat(AT_FDCWD, self, folderFd, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

/* The draft in place of the report: 1 when it is there. */
static int placeReport(const char* report) {
  if (!unnamed) {
    return replaceReport(report);
  }
  const int error = nameUnnamed(report);
  if (error != EEXIST) {
    return error == 0;
  }
  /* A report appeared meanwhile: held, and replaced through a named draft. */
  if (!holdReport(report) || reportFd < 0) {
    return 0;
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (!freshDraftName()) {
      return 0;
    }
    const int named = nameUnnamed(draftName);
    if (named == 0) {
      return replaceReport(report);
    }
    draftInHand = 0;
    if (named != EEXIST) {
      return 0;
    }
  }
  return 0;
}

static void letGo(void) {
  if (draftInHand) {
    unlinkat(folderFd, draftName, 0);
    draftInHand = 0;
  }
  if (draft >= 0) {
    close(draft);
  }
  if (reportFd >= 0) {
    close(reportFd);
  }
  close(folderFd);
  draft = reportFd = folderFd = -1;
}

/* Converts NAME in FOLDER into its report; the outcome line names NAME as
 * given. Gives 1 when it was done. */
static int convertOne(const char* folder, const char* name, const char* given) {
  char report[pathRoom];
  snprintf(report, sizeof report, "%.*s.txt", (int)strlen(name) - 4, name);
  folderFd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    say(given, "failed: its folder cannot be opened");
    return 0;
  }
  static struct Reader reader;
  memset(&reader, 0, sizeof reader);
  struct stat statementSeen;
  reader.file = openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (reader.file < 0 || fstat(reader.file, &statementSeen) != 0 ||
      !S_ISREG(statementSeen.st_mode)) {
    if (reader.file >= 0) {
      close(reader.file);
    }
    letGo();
    say(given, "not converted: no regular file");
    return 0;
  }
  if (!holdReport(report)) {
    close(reader.file);
    letGo();
    say(given, "not converted: its report cannot be held");
    return 0;
  }
  unnamed = reportFd < 0;
  if (unnamed) {
    draft = openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (draft < 0) {
      close(reader.file);
      letGo();
      say(given, "failed: the report cannot be written");
      return 0;
    }
  }
  /* The byte scan: its verdict needs every byte. */
  for (off_t at = 0;;) {
    const ssize_t got = pread(reader.file, block, sizeof block, at);
    if (got < (ssize_t)sizeof block) {
      break;
    }
    at += got;
  }
  struct flock lock;
  memset(&lock, 0, sizeof lock);
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(reader.file, F_OFD_SETLK, &lock) != 0) {
    close(reader.file);
    letGo();
    say(given, "failed: another run writes the statement");
    return 0;
  }
  writeFailed = 0;
  buffered = 0;
  comparing = !unnamed;
  equal = 0;
  loadBlock(&reader);
  static unsigned char line[maxLine + 1];
  static struct State state;
  memset(&state, 0, sizeof state);
  int refused = 0;
  while (nextByteReady(&reader)) {
    const int length = readLine(&reader, line);
    if (!lineStep(&state, line, length)) {
      refused = 1;
      break;
    }
  }
  close(reader.file);
  if (!refused) {
    flushReport(1);
  }
  sigprocmask(SIG_BLOCK, &endings, NULL);
  struct stat now;
  const int same = fstatat(folderFd, name, &now, 0) == 0 && now.st_dev == statementSeen.st_dev &&
                   now.st_ino == statementSeen.st_ino && now.st_size == statementSeen.st_size &&
                   now.st_mtim.tv_sec == statementSeen.st_mtim.tv_sec &&
                   now.st_mtim.tv_nsec == statementSeen.st_mtim.tv_nsec;
  const int done = !refused && !writeFailed && same && (comparing || placeReport(report));
  if (done) {
    draftInHand = 0;
  }
  letGo();
  say(given, done ? "done" : refused ? "refused" : "failed: the report cannot be written");
  sigprocmask(SIG_UNBLOCK, &endings, NULL);
  return done;
}

static int byBytes(const void* a, const void* b) {
  return strcmp(*(char* const*)a, *(char* const*)b);
}

/* Every "*.htm" of the folder, in byte order of the names. */
static int convertFolder(const char* folder, int* all) {
  DIR* listing = opendir(folder);
  if (listing == NULL) {
    return 0;
  }
  char** names = NULL;
  size_t count = 0;
  size_t room = 0;
  for (const struct dirent* entry; (entry = readdir(listing)) != NULL;) {
    if (entry->d_type == DT_DIR || !endsInHtm(entry->d_name)) {
      continue;
    }
    if (count == room) {
      room = room == 0 ? 256 : room * 2;
      char** grown = realloc(names, room * sizeof *names);
      if (grown == NULL) {
        return 0;
      }
      names = grown;
    }
    names[count] = strdup(entry->d_name);
    if (names[count++] == NULL) {
      return 0;
    }
  }
  closedir(listing);
  qsort(names, count, sizeof *names, byBytes);
  for (size_t i = 0; i < count; ++i) {
    *all &= convertOne(folder, names[i], names[i]);
    free(names[i]);
  }
  free(names);
  return 1;
}

int main(int argc, char** argv) {
  int first = 1;
  if (first < argc && strcmp(argv[first], "--") == 0) {
    ++first;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: statement_floor [--] STATEMENT.htm|FOLDER...\n");
    return 2;
  }
  takeEndings();
  int all = 1;
  for (int i = first; i < argc; ++i) {
    struct stat info;
    if (stat(argv[i], &info) == 0 && S_ISDIR(info.st_mode)) {
      if (!convertFolder(argv[i], &all)) {
        fprintf(stderr, "statement_floor: cannot list %s\n", argv[i]);
        return 2;
      }
    } else if (endsInHtm(argv[i])) {
      char folder[pathRoom];
      const char* slash = strrchr(argv[i], '/');
      snprintf(folder, sizeof folder, "%.*s", slash == NULL ? 1 : (int)(slash - argv[i] + 1),
               slash == NULL ? "." : argv[i]);
      all &= convertOne(folder, slash == NULL ? argv[i] : slash + 1, argv[i]);
    } else {
      fprintf(stderr, "statement_floor: %s is neither a folder nor a .htm file\n", argv[i]);
      return 2;
    }
  }
  return all && !writeFailed ? 0 : 1;
}
