// SPDX-License-Identifier: MIT
// POSIX display: the controlling terminal, driven with ECMA-48 sequences
// (terminal_stream.h). The terminal is reached through /dev/tty, never
// through the standard streams, so redirecting them neither captures nor
// hides the console. With no terminal, or TERM=dumb, displayOpen says no and
// the console's rows go to standard error instead. Both show each byte in
// the character set the user's locale names (posix_charset.h).
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "system/os.h"
#include "system/posix/posix_charset.h"
#include "system/posix/posix_write.h"
#include "system/statement_host.h"
#include "system/terminal_stream.h"

namespace tolvek::os {
namespace {

constinit int tty = -1;
constinit int terminalRows = 25;
constinit int terminalColumns = 80;

// Made when a terminal is first found, in storage with nothing to construct
// or destroy: a run without one (every run from a script or another
// program) runs no constructor for it and registers no destructor.
alignas(TerminalStream) unsigned char streamStorage[sizeof(TerminalStream)];
constinit TerminalStream* stream = nullptr;

void flush() {
  // A terminal that went away takes nothing more; the console has no failure.
  writeAllToDescriptor(tty, reinterpret_cast<const std::uint8_t*>(stream->pending.data()),
                       static_cast<int>(stream->pending.size()));
  stream->pending.clear();
}

// The terminal's size as it is now; the last one known when it cannot tell.
void learnSize() {
  winsize size;
  std::memset(&size, 0, sizeof size);
  if (::ioctl(tty, TIOCGWINSZ, &size) == 0) {
    if (size.ws_col > 0) {
      terminalColumns = size.ws_col;
    }
    if (size.ws_row > 0) {
      terminalRows = size.ws_row;
    }
  }
  stream->columns = terminalColumns;
}

}  // namespace

bool displayOpen(int* columns) {
  *columns = 80;
  // O_NOCTTY: a process without a controlling terminal must not acquire one.
  tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) {
    return false;
  }
  const char* term = std::getenv("TERM");
  if (!::isatty(tty) || (term != nullptr && std::strcmp(term, "dumb") == 0)) {
    ::close(tty);
    tty = -1;
    return false;
  }
  if (stream == nullptr) {
    stream = ::new (static_cast<void*>(streamStorage)) TerminalStream;
  }
  learnSize();
  *columns = terminalColumns;
  stream->charset = &posix::userCharset();
  return true;
}

void displaySize(int* rows, int* columns) {
  learnSize();
  *rows = terminalRows;
  *columns = terminalColumns;
}

void displayClear() {
  terminalClear(*stream);
}

void displayPut(int row, int column, std::uint8_t byte) {
  terminalPut(*stream, row, column, byte);
}

void displayScroll(int rows, int count) {
  terminalScroll(*stream, rows, count);
}

void displayCursor(int row, int column) {
  terminalCursor(*stream, row, column);
  flush();
}

void displayBeep() {
  terminalBeep(*stream);
}

// A terminal outlives the process: the shell's prompt follows the report.
void displayFailed(int, int) {}

void displayClose(int row, int column, bool) {
  displayCursor(row, column);
  if (column != 1) {
    // The shell's prompt goes on a fresh line, not over or after the text.
    stream->pending += "\r\n";
    flush();
  }
  ::close(tty);
  tty = -1;
}

// The outcome lines say what came of each statement and what its console
// held.
void statementConsole(const std::string&, const std::vector<std::uint8_t>&) {}
void statementOutcome(OutcomeKind, const std::string&, const std::string&) {}

void writeConsoleRows(const std::uint8_t* rows, int count) {
  const std::string text = encodeConsoleRows(posix::userCharset(), rows, count);
  writeStandardError(reinterpret_cast<const std::uint8_t*>(text.data()),
                     static_cast<int>(text.size()));
}

}  // namespace tolvek::os
