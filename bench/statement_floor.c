// SPDX-License-Identifier: MIT
/* The statement mode's floor: the leanest program that does what
 * "tolvek_m [--] STATEMENT.htm|FOLDER..." must do for each statement, in
 * one process, and writes the same reports. Its time is what the system
 * needs for a folder of statements whatever the program; the mode's time
 * above it is its own work (bench/statement_table.cpp times the two).
 *
 * Per statement it makes the calls a lean mode needs and no more: the
 * report's name looked at (lstat: no link, no folder), the statement
 * opened without waiting (O_NONBLOCK: a FIFO would not hold it up) and
 * known as a regular file (fstat), held shared against writers (an open
 * file description lock, as the converter holds its inputs), read in
 * 64 KiB blocks (a short read is the end of a regular file), the report
 * written into a private draft beside it (O_CREAT | O_EXCL) through a
 * 64 KiB buffer, the two closed, the draft renamed over the report, and
 * the statement's outcome line written as it ends. A folder is listed
 * once and its "*.htm" (any case) taken in byte order of their names.
 * The checks that need no system call (duplicates, the content of the
 * bytes read) are left out: they cost next to nothing beside the calls.
 *
 * POSIX only; the conversion is the settings floor's (floor_lines.h). */
#define _GNU_SOURCE /* the open file description locks */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef int File;

#define FLOOR_BLOCK_SIZE 65536
enum { reportBufferSize = 65536, pathRoom = 8192 };

/* One read: on a regular file, fewer bytes than asked only at its end. */
static int readBlock(File fd, unsigned char* block) {
  for (;;) {
    const ssize_t got = read(fd, block, FLOOR_BLOCK_SIZE);
    if (got >= 0) {
      return (int)got;
    }
    if (errno != EINTR) {
      return 0; /* seen by the caller as the end; the statement then fails below */
    }
  }
}

static File draft;
static int writeFailed;
static unsigned char reportBuffer[reportBufferSize];
static int buffered;

static void flushReport(void) {
  const unsigned char* at = reportBuffer;
  while (buffered > 0) {
    const ssize_t put = write(draft, at, (size_t)buffered);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      writeFailed = 1;
      buffered = 0;
      return;
    }
    at += put;
    buffered -= (int)put;
  }
}

static void putBytes(const void* bytes, int count) {
  if (buffered + count > reportBufferSize) {
    flushReport();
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

static long draftsMade;
static long pid;

/* Converts FOLDER/NAME (FOLDER NULL: NAME as given) into its report; the
 * outcome line names NAME. Gives 1 when it was done. */
static int convertOne(const char* folder, const char* name) {
  char statement[pathRoom];
  char report[pathRoom];
  char draftPath[pathRoom];
  const char* slash = strrchr(name, '/');
  if (folder != NULL) {
    snprintf(statement, sizeof statement, "%s/%s", folder, name);
    snprintf(draftPath, sizeof draftPath, "%s/.tolvek_m-unfinished-report-%ld-%ld", folder, pid,
             ++draftsMade);
  } else {
    snprintf(statement, sizeof statement, "%s", name);
    snprintf(draftPath, sizeof draftPath, "%.*s.tolvek_m-unfinished-report-%ld-%ld",
             slash == NULL ? 0 : (int)(slash - name + 1), name, pid, ++draftsMade);
  }
  const size_t stem = strlen(statement) - 4;
  snprintf(report, sizeof report, "%.*s.txt", (int)stem, statement);

  struct stat info;
  if (lstat(report, &info) == 0 && !S_ISREG(info.st_mode)) {
    say(name, "not converted: its report is no regular file");
    return 0;
  }
  static struct Reader reader;
  memset(&reader, 0, sizeof reader);
  reader.file = open(statement, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader.file < 0) {
    say(name, "failed: the statement cannot be opened");
    return 0;
  }
  struct flock lock;
  memset(&lock, 0, sizeof lock);
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fstat(reader.file, &info) != 0 || !S_ISREG(info.st_mode) ||
      fcntl(reader.file, F_OFD_SETLK, &lock) != 0) {
    close(reader.file);
    say(name, "not converted: no regular file, or another run writes it");
    return 0;
  }
  draft = open(draftPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (draft < 0) {
    close(reader.file);
    say(name, "failed: the report cannot be written");
    return 0;
  }
  writeFailed = 0;
  buffered = 0;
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
  flushReport();
  const int closed = close(draft) == 0;
  close(reader.file);
  if (refused || writeFailed || !closed || rename(draftPath, report) != 0) {
    unlink(draftPath);
    say(name, refused ? "refused" : "failed: the report cannot be written");
    return 0;
  }
  say(name, "done");
  return 1;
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
    *all &= convertOne(folder, names[i]);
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
  pid = (long)getpid();
  int all = 1;
  for (int i = first; i < argc; ++i) {
    struct stat info;
    if (stat(argv[i], &info) == 0 && S_ISDIR(info.st_mode)) {
      if (!convertFolder(argv[i], &all)) {
        fprintf(stderr, "statement_floor: cannot list %s\n", argv[i]);
        return 2;
      }
    } else if (endsInHtm(argv[i])) {
      all &= convertOne(NULL, argv[i]);
    } else {
      fprintf(stderr, "statement_floor: %s is neither a folder nor a .htm file\n", argv[i]);
      return 2;
    }
  }
  return all && !writeFailed ? 0 : 1;
}
