// SPDX-License-Identifier: MIT
/* The benchmark's floor: the leanest program that makes the converter's
 * system calls, in the converter's order, and writes the same report. Its
 * time is what the operating system and the C library need for a statement
 * whatever the program; the converter's time above it is its own work.
 *
 * The calls are those of a run without a terminal (as the benchmark runs
 * both): the start-up checks (the version, the memory), the display asked
 * for and not found, the settings file and the statement found and opened
 * as the backend finds and opens them (src/system/posix/posix.cpp, win32.cpp),
 * each held against other runs and known by its open file
 * (posix_guard.cpp, win32_guard.cpp), read in 128-byte blocks, the report
 * created, checked against the inputs, held and emptied, every report
 * line handed to the system in two unbuffered writes (its bytes, then CR LF;
 * an empty line only the CR LF), the closes. The smoke test (bench_table
 * --smoke --calls) compares the two programs' system calls under strace,
 * so a change to the converter's calls shows there.
 *
 * Which lines become report lines, and their bytes, follow the converter's
 * rules, done the plain way (floor_lines.h, shared with the statement
 * mode's floor). Nothing is allocated but what the converter's own calls
 * allocate.
 *
 * Run it in the folder that holds tolvek_m.ini; it takes no arguments. */
#ifndef _WIN32
#define _GNU_SOURCE /* the open file description locks */
#endif
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* The converter reads a statement 128 bytes at a time. */
#define FLOOR_BLOCK_SIZE 128
enum { maxName = 255, startMemory = 256 * 1024 };

/* ---- The system calls, as the converter's backend makes them. ---- */

#ifdef _WIN32
#include <windows.h>

typedef HANDLE File;

static void fail(void) {
  ExitProcess(3);
}

static void startUp(void) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  typedef LONG(WINAPI * RtlGetVersion)(OSVERSIONINFOW*);
  OSVERSIONINFOW info;
  memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const FARPROC found = ntdll != NULL ? GetProcAddress(ntdll, "RtlGetVersion") : NULL;
  if (found == NULL || ((RtlGetVersion)(void (*)(void))found)(&info) != 0 ||
      info.dwMajorVersion < 6) {
    fail();
  }
  void* block = malloc(startMemory);
  if (block == NULL) {
    fail();
  }
  free(block);
  /* The console window: none where the benchmark runs. */
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  NULL, OPEN_EXISTING, 0, NULL);
  if (console != INVALID_HANDLE_VALUE) {
    CloseHandle(console);
  }
}

static void wide(const char* name, wchar_t* out) {
  while ((*out++ = (wchar_t)(unsigned char)*name++) != 0) {
  }
}

static File openInput(const char* name) {
  wchar_t path[maxName + 1];
  wide(name, path);
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    fail();
  }
  /* Remembered as an input, as the backend does: the file its handle is. */
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information)) {
    fail();
  }
  return file;
}

static File createReport(const char* name) {
  wchar_t path[maxName + 1];
  wide(name, path);
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    fail();
  }
  /* Shared with no one, emptied once known to be no input. */
  const HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    fail();
  }
  /* The check that the report is no input: a different file here. */
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      !SetEndOfFile(file)) {
    fail();
  }
  return file;
}

static int readBlock(File file, unsigned char* block) {
  int total = 0;
  while (total < FLOOR_BLOCK_SIZE) {
    DWORD got = 0;
    if (!ReadFile(file, block + total, (DWORD)(FLOOR_BLOCK_SIZE - total), &got, NULL)) {
      fail();
    }
    if (got == 0) {
      break;
    }
    total += (int)got;
  }
  return total;
}

static void writeAll(File file, const void* bytes, int count) {
  DWORD put = 0;
  if (!WriteFile(file, bytes, (DWORD)count, &put, NULL) || put != (DWORD)count) {
    fail();
  }
}

static void closeFile(File file) {
  CloseHandle(file);
}

static void finish(void) {
  ExitProcess(0);
}

#else
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

typedef int File;

static void fail(void) {
  _exit(3);
}

static void startUp(void) {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) < 0) {
      fail(); /* the benchmark gives every program its three streams */
    }
  }
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  struct utsname names;
  if (uname(&names) != 0 || atoi(names.release) < 2) {
    fail();
  }
  void* block = malloc(startMemory);
  if (block == NULL) {
    fail();
  }
  free(block);
  /* The terminal: none where the benchmark runs. */
  const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    close(tty);
  }
}

static int sameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char x = (char)(*a >= 'a' && *a <= 'z' ? *a - 'a' + 'A' : *a);
    const char y = (char)(*b >= 'a' && *b <= 'z' ? *b - 'a' + 'A' : *b);
    if (x != y) {
      return 0;
    }
  }
  return *a == *b;
}

/* The name as spelled when it exists, else the folder's entry that matches
 * it ignoring case (the first in byte order), as the backend looks names up.
 * The benchmark's names have no folder part. */
static void resolve(const char* name, char* path) {
  strcpy(path, name);
  struct stat info;
  if (lstat(name, &info) == 0) {
    return;
  }
  DIR* folder = opendir(".");
  if (folder == NULL) {
    return;
  }
  int found = 0;
  for (const struct dirent* entry; (entry = readdir(folder)) != NULL;) {
    if (sameIgnoringCase(entry->d_name, name) && (!found || strcmp(entry->d_name, path) < 0)) {
      strcpy(path, entry->d_name);
      found = 1;
    }
  }
  closedir(folder);
}

static struct stat inputs[2];
static int inputCount = 0;

/* The whole file held with a lock of `type` against other runs. */
static void lockWhole(int fd, short type) {
  struct flock lock;
  memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    fail();
  }
}

static File openInput(const char* name) {
  char path[maxName + 1];
  resolve(name, path);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    fail();
  }
  /* Remembered as an input and held shared, as the backend does. */
  inputs[inputCount++] = info;
  if (S_ISREG(info.st_mode)) {
    lockWhole(fd, F_RDLCK);
  }
  return fd;
}

static File createReport(const char* name) {
  char path[maxName + 1];
  resolve(name, path);
  struct stat info;
  if (stat(path, &info) == 0 && (S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR) == 0)) {
    fail();
  }
  const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 || fstat(fd, &info) != 0) {
    fail();
  }
  /* The check that the report is no input: a different file here. */
  for (int i = 0; i < inputCount; ++i) {
    if (inputs[i].st_dev == info.st_dev && inputs[i].st_ino == info.st_ino) {
      fail();
    }
  }
  /* Held exclusive, then emptied. */
  if (S_ISREG(info.st_mode)) {
    lockWhole(fd, F_WRLCK);
    if (ftruncate(fd, 0) != 0) {
      fail();
    }
  }
  return fd;
}

static int readBlock(File fd, unsigned char* block) {
  int total = 0;
  while (total < FLOOR_BLOCK_SIZE) {
    const ssize_t got = read(fd, block + total, (size_t)(FLOOR_BLOCK_SIZE - total));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail();
    }
    if (got == 0) {
      break;
    }
    total += (int)got;
  }
  return total;
}

static void writeAll(File fd, const void* bytes, int count) {
  if (write(fd, bytes, (size_t)count) != count) {
    fail();
  }
}

static void closeFile(File fd) {
  close(fd);
}

static void finish(void) {
  _exit(0);
}
#endif

static File report;

static void writeLine(const void* bytes, int count) {
  if (count > 0) {
    writeAll(report, bytes, count);
  }
  writeAll(report, "\r\n", 2);
}

#include "floor_lines.h"

/* The converter hands names to the system raised to capitals. */
static void raiseLetters(char* name) {
  for (; *name != '\0'; ++name) {
    if (*name >= 'a' && *name <= 'z') {
      *name = (char)(*name - 'a' + 'A');
    }
  }
}

int main(void) {
  static struct Reader reader;
  static unsigned char line[maxLine + 1];
  static char settingsName[] = "tolvek_m.ini";
  static char statementName[maxLine + 1];
  static char reportName[maxLine + 1];

  startUp();
  raiseLetters(settingsName);
  reader.file = openInput(settingsName);
  loadBlock(&reader);
  while (nextByteReady(&reader)) {
    const int length = readLine(&reader, line);
    if (FIND(line, length, ".htm") != 0) {
      memcpy(statementName, line, (size_t)length);
      statementName[length] = '\0';
    } else if (FIND(line, length, ".txt") != 0) {
      memcpy(reportName, line, (size_t)length);
      reportName[length] = '\0';
    }
  }
  closeFile(reader.file);
  raiseLetters(statementName);
  raiseLetters(reportName);

  memset(&reader, 0, sizeof reader);
  reader.file = openInput(statementName);
  loadBlock(&reader);
  report = createReport(reportName);
  static struct State state;
  while (nextByteReady(&reader)) {
    const int length = readLine(&reader, line);
    if (!lineStep(&state, line, length)) {
      break;
    }
  }
  closeFile(reader.file);
  closeFile(report);
  finish();
  return 0;
}
