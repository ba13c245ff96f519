// SPDX-License-Identifier: MIT
// WebAssembly display: there is none. The program runs under Node.js or in
// the page, where no terminal is reached through the file system the way
// the POSIX display reaches /dev/tty, so the console's rows always go to
// standard error, in the character set the locale names, as they do on
// POSIX with no terminal. The page draws them on its 80x25 grid: those of a
// run by the settings file from standard error, those of each statement's
// run in the statement mode from statementConsole. The page takes each
// statement's outcome from statementOutcome: its line, its kind and the
// report it offers.
#include <emscripten.h>

#include <string>
#include <vector>

#include "system/os.h"
#include "system/posix/posix_charset.h"
#include "system/statement_host.h"

// Hands one statement's console rows to the page, when the page asked for
// them (Module.statementConsole); under Node.js nobody does.
EM_JS(void, tolvekHandStatementConsole,
      (const char* shown, int shownLength, const char* rows, int rowsLength), {
        if (Module['statementConsole']) {
          Module['statementConsole'](HEAPU8.slice(shown, shown + shownLength),
                                     HEAPU8.slice(rows, rows + rowsLength));
        }
      });

// Hands one statement's outcome to the page, when the page asked for them
// (Module.statementOutcome): the kind's number (OutcomeKind), the line and
// the report's path, empty when there is none.
EM_JS(void, tolvekHandStatementOutcome,
      (int kind, const char* line, int lineLength, const char* report, int reportLength), {
        if (Module['statementOutcome']) {
          Module['statementOutcome'](kind, HEAPU8.slice(line, line + lineLength),
                                     HEAPU8.slice(report, report + reportLength));
        }
      });

namespace tolvek::os {

namespace {

std::string encoded(const std::uint8_t* rows, int count) {
  return encodeConsoleRows(posix::userCharset(), rows, count);
}

}  // namespace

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
void displayFailed(int, int) {}

void writeConsoleRows(const std::uint8_t* rows, int count) {
  const std::string text = encoded(rows, count);
  writeStandardError(reinterpret_cast<const std::uint8_t*>(text.data()),
                     static_cast<int>(text.size()));
}

void statementConsole(const std::string& shown, const std::vector<std::uint8_t>& rows) {
  if (rows.empty()) {
    return;
  }
  const std::string text =
      encoded(reinterpret_cast<const std::uint8_t*>(rows.data()), static_cast<int>(rows.size()));
  tolvekHandStatementConsole(shown.data(), static_cast<int>(shown.size()), text.data(),
                             static_cast<int>(text.size()));
}

void statementOutcome(OutcomeKind kind, const std::string& line, const std::string& report) {
  tolvekHandStatementOutcome(static_cast<int>(kind), line.data(), static_cast<int>(line.size()),
                             report.data(), static_cast<int>(report.size()));
}

}  // namespace tolvek::os
