// SPDX-License-Identifier: MIT
// failing_input FILE PROGRAM: runs PROGRAM with FILE's bytes on standard
// input, through a socket whose reads fail (ECONNRESET) once the bytes are
// read, and exits with PROGRAM's status. A read error after the first
// blocks of a statement is what a failing disk gives, without one: the
// screen tests use it to end a run with a failure report after a screen
// report has scrolled. FILE "-" passes on this program's own standard input
// as it comes, so that a test can change the terminal in the middle.
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    return 2;
  }
  const bool streamed = std::string(argv[1]) == "-";
  std::string data;
  if (!streamed) {
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    data = bytes.str();
  }
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
    return 2;
  }
  // A byte that our end never reads: closing it then resets the connection,
  // and the program's next read after the data gets the error.
  if (::write(ends[1], "x", 1) != 1) {
    return 2;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(ends[1], 0);
    ::close(ends[0]);
    ::close(ends[1]);
    ::execl(argv[2], argv[2], static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ends[1]);
  for (;;) {
    if (streamed) {
      char buffer[4096];
      const ssize_t got = ::read(0, buffer, sizeof buffer);
      if (got <= 0) {
        break;
      }
      data.assign(buffer, static_cast<std::size_t>(got));
    }
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t put = ::write(ends[0], data.data() + done, data.size() - done);
      if (put <= 0) {
        break;
      }
      done += static_cast<std::size_t>(put);
    }
    if (!streamed || done < data.size()) {
      break;
    }
  }
  ::close(ends[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    return 2;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
