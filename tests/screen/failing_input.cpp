// SPDX-License-Identifier: MIT
// failing_input FILE PROGRAM: runs PROGRAM with FILE's bytes on standard
// input, through a socket whose reads fail (ECONNRESET) once the bytes are
// read, and exits with PROGRAM's status. A read error after the first
// blocks of a statement is what a failing disk gives, without one: the
// screen tests use it to end a run with a failure report after a screen
// report has scrolled.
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
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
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
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t put = ::write(ends[0], data.data() + done, data.size() - done);
    if (put <= 0) {
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  ::close(ends[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    return 2;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
