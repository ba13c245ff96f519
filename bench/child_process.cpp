// SPDX-License-Identifier: MIT
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// Starts the measured programs and reads how they ended. startChild forks, and the child sets up
// its session, folder and streams before it becomes the command; the caller must wait for the
// returned process. peakResidentOf starts its child traced and steers it from stop to stop until
// it ends, while statusText only words a wait status.
pid_t startChild(const std::vector<std::string>& command, const std::string& folder, bool traced,
                 const std::string& output) {
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child != 0) {
    return child;
  }
  setsid();
  const int null = open("/dev/null", O_RDWR);
  if (null < 0 || chdir(folder.c_str()) != 0) {
    // _exit skips the exit handlers and the output buffers copied from the parent, which exit
    // would write a second time. The parent sees setup failures only as a status: 125, 126 or 127.
    _exit(126);
  }
  const int out =
      output.empty() ? null : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    _exit(126);
  }
  dup2(null, 0);
  dup2(out, 1);
  dup2(null, 2);
  if (null > 2) {
    close(null);
  }
  std::vector<char*> argv;
  for (const std::string& word : command) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  // Makes the successful exec below stop the child with SIGTRAP, the first stop peakResidentOf
  // waits for.
  if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    _exit(125);
  }
  execvp(argv[0], argv.data());
  _exit(127);
}

std::string statusText(int status) {
  if (WIFEXITED(status)) {
    return "status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return "signal " + std::to_string(WTERMSIG(status));
  }
  return "wait status " + std::to_string(status);
}

namespace {

long residentHighWater(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return 0;
}

}  // namespace

long peakResidentOf(const std::vector<std::string>& command, const std::string& folder,
                    int* status) {
  const pid_t child = startChild(command, folder, true);
  long peak = 0;
  bool started = false;
  for (;;) {
    if (waitpid(child, status, 0) < 0) {
      if (errno == EINTR) {
        continue;
      }
      std::perror("waitpid");
      std::exit(1);
    }
    if (WIFEXITED(*status) || WIFSIGNALED(*status)) {
      return peak;
    }
    int signal = WSTOPSIG(*status);
    if (!started) {
      // Stopped by its exec: from here on, stop it again at its end.
      ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
      started = true;
      signal = 0;
    } else if (*status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      // The process is stopped on its way out but still has its memory, so the high-water mark is
      // final and can still be read.
      peak = residentHighWater(child);
      signal = 0;
    } else if (signal == SIGTRAP) {
      signal = 0;  // a further exec (an emulator's loader)
    }
    // Real signals are handed on to the child; those set to 0 above belong to the tracing and must
    // not reach it.
    ptrace(PTRACE_CONT, child, nullptr, signal);
  }
}
