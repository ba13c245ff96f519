/* SPDX-License-Identifier: MIT */
/* The floor of one process per statement, for the folder row of the
 * benchmark (bench/folder_bench.sh): for each statement of a folder, in the
 * folder, write a settings file naming it and its report, then make one run
 * of the converter with no arguments, and wait for it. Nothing more: no
 * checks, no outcome lines. The statements are named in capitals (S0001.HTM),
 * so that the converter's capitals find them at once.
 *
 *   folder_driver CONVERTER FOLDER
 */
#ifdef _WIN32
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 3 || !SetCurrentDirectoryA(argv[2])) {
    fprintf(stderr, "usage: folder_driver CONVERTER FOLDER\n");
    return 2;
  }
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA("*.HTM", &entry);
  if (search == INVALID_HANDLE_VALUE) {
    return 2;
  }
  int failed = 0;
  do {
    const size_t length = strlen(entry.cFileName);
    if (length < 5 || length > 200 || strcmp(entry.cFileName + length - 4, ".HTM") != 0) {
      continue;
    }
    char settings[512];
    const int size =
        snprintf(settings, sizeof settings, "%.*s.htm\r\n%.*s.txt\r\n", (int)(length - 4),
                 entry.cFileName, (int)(length - 4), entry.cFileName);
    HANDLE file = CreateFileA("tolvek_m.ini", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD put = 0;
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, settings, (DWORD)size, &put, NULL) ||
        !CloseHandle(file)) {
      return 2;
    }
    /* Wine now and then fails to start a program (status 1): such a run is
     * made once more, and said. */
    DWORD status = 1;
    for (int attempt = 0; attempt < 2 && status != 0; ++attempt) {
      STARTUPINFOA startup;
      PROCESS_INFORMATION process;
      memset(&startup, 0, sizeof startup);
      startup.cb = sizeof startup;
      char command[1024];
      snprintf(command, sizeof command, "\"%s\"", argv[1]);
      if (attempt > 0) {
        fprintf(stderr, "folder_driver: %s made again (status %lu)\n", entry.cFileName,
                (unsigned long)status);
      }
      status = 1;
      if (!CreateProcessA(argv[1], command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        continue;
      }
      WaitForSingleObject(process.hProcess, INFINITE);
      GetExitCodeProcess(process.hProcess, &status);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
    if (status != 0) {
      ++failed;
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  DeleteFileA("tolvek_m.ini");
  return failed == 0 ? 0 : 1;
}
#else
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 3 || chdir(argv[2]) != 0) {
    fprintf(stderr, "usage: folder_driver CONVERTER FOLDER\n");
    return 2;
  }
  DIR* folder = opendir(".");
  if (folder == NULL) {
    return 2;
  }
  int failed = 0;
  struct dirent* entry;
  while ((entry = readdir(folder)) != NULL) {
    const size_t length = strlen(entry->d_name);
    if (length < 5 || strcmp(entry->d_name + length - 4, ".HTM") != 0 || length > 200) {
      continue;
    }
    char settings[512];
    const int size = snprintf(settings, sizeof settings, "%.*s.htm\r\n%.*s.txt\r\n",
                              (int)(length - 4), entry->d_name, (int)(length - 4), entry->d_name);
    const int fd = open("tolvek_m.ini", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, settings, (size_t)size) != size || close(fd) != 0) {
      return 2;
    }
    char* const arguments[] = {argv[1], NULL};
    pid_t child;
    int status = 0;
    if (posix_spawn(&child, argv[1], NULL, NULL, arguments, environ) != 0 ||
        waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++failed;
    }
  }
  closedir(folder);
  unlink("tolvek_m.ini");
  return failed == 0 ? 0 : 1;
}
#endif
