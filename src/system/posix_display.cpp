// POSIX display: the controlling terminal, driven with ECMA-48 sequences.
// The terminal is reached through /dev/tty, never through the standard
// streams, so redirecting them neither captures nor hides the console. With
// no terminal, displayOpen says no and the console falls back to standard
// error.
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/display_glyphs.h"
#include "system/os.h"

namespace tolvek::os {
namespace {

// How bytes from 80h up reach the terminal.
enum class Charset : std::uint8_t {
  utf8,      // drawn as their Windows-1251 glyphs
  eightBit,  // sent as they are
  iso8859,   // sent as they are, but 80h to 9Fh are controls there
};

constexpr int windowRows = 24;

int tty = -1;
int terminalRows = 25;
int terminalColumns = 80;
Charset charset = Charset::eightBit;

// Output is gathered and written once per console operation.
std::string pending;
// Where the terminal's cursor stands after `pending`; 0 when not known
// (after a scroll, or after a byte in the last column left a wrap pending).
int cursorRow = 0;
int cursorColumn = 0;

bool containsUtf8Name(const char* name) {
  if (name == nullptr) {
    return false;
  }
  std::string lowered(name);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lowered.find("utf-8") != std::string::npos || lowered.find("utf8") != std::string::npos;
}

// The character set the user's locale names. When the locale cannot be
// loaded (a name not generated on this machine) its name still tells.
Charset learnCharset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  Charset found = Charset::eightBit;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    if (containsUtf8Name(codeset)) {
      found = Charset::utf8;
    } else if (codeset != nullptr && std::strncmp(codeset, "ISO-8859", 8) == 0) {
      found = Charset::iso8859;
    }
    std::setlocale(LC_CTYPE, saved.c_str());
  } else {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && value[0] != '\0') {
        if (containsUtf8Name(value)) {
          found = Charset::utf8;
        }
        break;
      }
    }
  }
  return found;
}

void flush() {
  const char* at = pending.data();
  std::size_t left = pending.size();
  while (left > 0) {
    const ssize_t put = ::write(tty, at, left);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;  // the terminal went away; the console has no failure
    }
    at += put;
    left -= static_cast<std::size_t>(put);
  }
  pending.clear();
}

void appendNumber(int number) {
  pending += std::to_string(number);
}

void moveTo(int row, int column) {
  if (row == cursorRow && column == cursorColumn) {
    return;
  }
  pending += "\x1b[";
  appendNumber(row);
  pending += ';';
  appendNumber(column);
  pending += 'H';
  cursorRow = row;
  cursorColumn = column;
}

// Light grey on black, as the console's text is; every batch of output
// starts with it and ends with the terminal's own colours again, so that a
// run stopped by the break key leaves the shell's colours alone.
void beginBatch() {
  if (pending.empty()) {
    pending += "\x1b[0;37;40m";
  }
}

void endBatch() {
  if (!pending.empty()) {
    pending += "\x1b[0m";
    flush();
  }
}

void appendGlyph(std::uint8_t byte) {
  if (charset == Charset::utf8) {
    char encoded[3];
    pending.append(encoded, static_cast<std::size_t>(encodeUtf8(displayGlyph(byte), encoded)));
    return;
  }
  // A control byte would move the terminal's cursor away from the model's,
  // or start a sequence of its own: it is shown as a stand-in instead.
  const bool control =
      byte < 0x20 || byte == 0x7F || (charset == Charset::iso8859 && byte >= 0x80 && byte < 0xA0);
  if (!control) {
    pending += static_cast<char>(byte);
  } else {
    pending += byte == 0x00 ? ' ' : '?';
  }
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
  winsize size;
  std::memset(&size, 0, sizeof size);
  if (::ioctl(tty, TIOCGWINSZ, &size) == 0) {
    if (size.ws_col > 0) {
      *columns = size.ws_col;
    }
    if (size.ws_row > 0) {
      terminalRows = size.ws_row;
    }
  }
  terminalColumns = *columns;
  charset = learnCharset();
  return true;
}

void displayClear() {
  beginBatch();
  pending += "\x1b[H\x1b[2J";
  cursorRow = 1;
  cursorColumn = 1;
}

void displayPut(int row, int column, std::uint8_t byte) {
  // A terminal smaller than the screen shows what fits.
  if (row > terminalRows || column > terminalColumns) {
    return;
  }
  beginBatch();
  moveTo(row, column);
  appendGlyph(byte);
  if (column < terminalColumns) {
    ++cursorColumn;
  } else {
    cursorRow = cursorColumn = 0;
  }
}

void displayScroll() {
  // Only the text window moves; row 25 stays as it is.
  const int bottom = terminalRows < windowRows ? terminalRows : windowRows;
  beginBatch();
  pending += "\x1b[1;";
  appendNumber(bottom);
  pending += 'r';
  cursorRow = cursorColumn = 0;
  moveTo(bottom, 1);
  pending +=
      "\x1b"
      "D\x1b[r";
  cursorRow = cursorColumn = 0;
}

void displayCursor(int row, int column) {
  row = row <= terminalRows ? row : terminalRows;
  column = column <= terminalColumns ? column : terminalColumns;
  if (pending.empty() && row == cursorRow && column == cursorColumn) {
    return;  // nothing changed since the last operation
  }
  beginBatch();
  moveTo(row, column);
  endBatch();
}

void displayBeep() {
  beginBatch();
  pending += '\a';
}

void displayClose(int row, int column) {
  displayCursor(row, column);
  if (column != 1) {
    // The shell's prompt goes on a fresh line, not over or after the text.
    pending += "\r\n";
    flush();
  }
  ::close(tty);
  tty = -1;
}

}  // namespace tolvek::os
