// SPDX-License-Identifier: MIT
// WebAssembly display: there is none. The program runs under Node.js or in
// the page, where no terminal is reached through the file system the way
// the POSIX display reaches /dev/tty, so the console's rows always go to
// standard error, in the character set the locale names, as they do on
// POSIX with no terminal. The page reads them there and lays them out on
// its 80x25 grid.
#include <string>

#include "system/os.h"
#include "system/posix_charset.h"

namespace tolvek::os {

bool displayOpen(int* columns) {
  *columns = 80;
  return false;
}

// The console asks for none of these without a display.
void displaySize(int* rows, int* columns) {
  *rows = 25;
  *columns = 80;
}
void displayClear() {}
void displayPut(int, int, std::uint8_t) {}
void displayScroll(int, int) {}
void displayCursor(int, int) {}
void displayBeep() {}
void displayClose(int, int, bool) {}

void writeConsoleRows(const std::uint8_t* rows, int count) {
  static DisplayCharset charset;
  static bool charsetKnown = false;
  if (!charsetKnown) {
    posix::charsetFor(posix::localeCodeset(), charset);
    charsetKnown = true;
  }
  const std::string text = encodeConsoleRows(charset, rows, count);
  writeStandardError(reinterpret_cast<const std::uint8_t*>(text.data()),
                     static_cast<int>(text.size()));
}

}  // namespace tolvek::os
