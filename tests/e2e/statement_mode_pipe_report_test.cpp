// SPDX-License-Identifier: MIT
// A report name that is a named pipe is refused by a look at the name, never
// by an open: a program waiting at the pipe's other end, to read or to
// write, goes on waiting. An open for writing, even one that does not wait
// itself, would let it go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"

namespace {

using e2e::example;
using e2e::runIn;
using e2e::RunResult;
using e2e::ScratchFolder;

// Whether the child ends within `milliseconds`; it is reaped if it does.
bool endsWithin(pid_t child, int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

struct WaitingEnd {
  const char* what;
  int childOpens;  // the end the waiting program opens
  int ownOpens;    // the other end, which lets it go
};

TEST(StatementModeFiles, aPipeAsReportIsRefusedWithoutOpeningIt) {
  const WaitingEnd ends[] = {
      {"a reader", O_RDONLY, O_WRONLY | O_NONBLOCK},
      {"a writer", O_WRONLY, O_RDONLY | O_NONBLOCK},
  };
  for (const WaitingEnd& end : ends) {
    SCOPED_TRACE(end.what);
    ScratchFolder folder;
    folder.write("a.htm", example("statement.htm"));
    const std::string pipe = folder.file("a.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Waits here until something opens the other end.
      ::open(pipe.c_str(), end.childOpens);
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const RunResult result = runIn(folder, {"a.htm"});
    EXPECT_EQ(result.standardOutput,
              "a.htm: not converted: its report is a named pipe (FIFO), not a file\n");
    EXPECT_EQ(result.exitStatus, 1);
    const bool letGo = endsWithin(child, 300);
    EXPECT_FALSE(letGo) << "the run opened the pipe";
    if (letGo) {
      continue;
    }
    // It was waiting in its open: the other end lets it go.
    const int other = ::open(pipe.c_str(), end.ownOpens);
    const bool released = endsWithin(child, 5000);
    if (other >= 0) {
      ::close(other);
    }
    if (!released) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    EXPECT_TRUE(released) << "the program at the pipe's other end was not waiting";
  }
}

}  // namespace
