// SPDX-License-Identifier: MIT
// The console with no terminal, run by the real binary: each row that held
// text reaches standard error once, in screen order, with its final
// content, in the character set of the locale the run is given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "support/fixtures.h"
#include "support/strict_mode.h"

namespace {

using e2e::Location;

// A head naming one telephone and a call-sheet title naming another.
std::string mismatchStatement() {
  std::vector<std::string> lines = {fixtures::phoneMarker + " 8-383-2123456"};
  while (lines.size() < 39) {
    lines.push_back("filler");
  }
  lines.push_back("   " + fixtures::titleMarker + " " + fixtures::phoneMarker + " 8-383-2654321");
  return fixtures::crlfLines(lines);
}

// A report on the screen whose phone block moves the cursor with command
// bytes: down from row 2 (leaving "abc" there without a line end), home
// and over row 1, left from column 1 to the end of row 1, and over row 3.
std::string cursorCommandsStatement() {
  return fixtures::crlfLines({fixtures::phoneMarker + " 1",
                              "abc\x1F"
                              "def",
                              "\x0BX", "\x1DZ", "fifth"});
}

struct RowsCase {
  std::string name;
  std::string settings;
  std::string statement;
  std::string locale;  // LC_ALL; a ru_RU one is made for the test with localedef
  int exitStatus;
  std::string standardError;
};

std::vector<RowsCase> rowsCases() {
  const std::string settings = "statement.htm\r\nreport.txt\r\n";
  const std::string onScreen = "statement.htm\r\nscrn:report.txt\r\n";
  std::vector<std::string> scrolledLines = {fixtures::phoneMarker + " 1", "b", "c", "d", "e"};
  std::string scrolledRows = "Телефон: 1\nb\nc\nd\ne\n";
  while (scrolledLines.size() < 56) {
    scrolledLines.push_back("not copied");
  }
  for (int line = 57; line <= 85; ++line) {
    scrolledLines.push_back("copy " + std::to_string(line));
    scrolledRows += "copy " + std::to_string(line) + "\n";
  }
  scrolledLines.push_back("   " + fixtures::titleMarker + " " + fixtures::phoneMarker + " 2");
  return {
      {"mismatchInUtf8", settings, mismatchStatement(), "C.UTF-8", 1,
       fixtures::mismatchMessageUtf8 + "\n"},
      // The C locale has ASCII only.
      {"mismatchInTheCLocale", settings, mismatchStatement(), "C", 1, "?????? ??? ?? ?????????\n"},
      {"mismatchInKoi8", settings, mismatchStatement(), "ru_RU.KOI8-R", 1,
       "\xEE\xEF\xED\xE5\xF2\xE1 \xF4\xEC\xE6 \xEE\xE5 \xF3\xEF\xF7\xF0\xE1\xE4\xE1\xE0\xF4\n"},
      {"mismatchInCp866", settings, mismatchStatement(), "ru_RU.IBM866", 1,
       "\x8D\x8E\x8C\x85\x90\x80 \x92\x8B\x94 \x8D\x85 \x91\x8E\x82\x8F\x80\x84\x80\x9E\x92\n"},
      // One line a script can match, in any locale.
      {"failureInTheCLocale", "", "", "C", 53,
       fixtures::failureRows(53, tolvek::locationNumber(Location::settingsOpen))},
      {"rowsLeftByCursorCommands", onScreen, cursorCommandsStatement(), "C.UTF-8", 0,
       "Xелефон: 1" + std::string(69, ' ') + "Z\nabc\nfifthf\n"},
      {"aScrolledReportThenTheMismatch", onScreen, fixtures::crlfLines(scrolledLines), "C.UTF-8", 1,
       scrolledRows + fixtures::mismatchMessageUtf8 + "\n"},
  };
}

void PrintTo(const RowsCase& c, std::ostream* out) {
  *out << c.name;
}

class ConsoleRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(ConsoleRows, reachStandardErrorOnceInTheLocalesCharacterSet) {
  const RowsCase& c = GetParam();
  e2e::ScratchFolder folder;
  e2e::RunOptions options;
  options.locale = c.locale;
  if (c.locale.rfind("ru_RU.", 0) == 0) {
    const std::string made =
        e2e::makeLocale(folder.path(), "ru_RU", c.locale.substr(c.locale.find('.') + 1));
    if (made.empty()) {
      if (fixtures::strictMode()) {
        FAIL() << "localedef cannot make " << c.locale << " (package locales)";
      }
      GTEST_SKIP() << "localedef cannot make " << c.locale << " (package locales)";
    }
    options.localePath = folder.path();
  }
  if (!c.settings.empty()) {
    folder.write("tolvek_m.ini", c.settings);
  }
  folder.write("statement.htm", c.statement);
  const e2e::RunResult result = e2e::runConverter(folder.path(), options);
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  EXPECT_EQ(result.standardError, c.standardError);
  EXPECT_EQ(result.standardOutput, "");
}

INSTANTIATE_TEST_SUITE_P(Runs, ConsoleRows, ::testing::ValuesIn(rowsCases()),
                         [](const ::testing::TestParamInfo<RowsCase>& info) {
                           return info.param.name;
                         });

}  // namespace
