// SPDX-License-Identifier: MIT
// The converter in a real terminal: what the screen shows after a run, row by
// row, and where the shell's prompt comes next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "failure/locations.h"
#include "screen/tmux_pane.h"
#include "support/fixtures.h"
#include "support/strict_mode.h"

namespace {

using tolvek::Location;

// Windows-1251 bytes of a UTF-8 text made of ASCII and the Russian letters.
std::string cp1251(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      continue;
    }
    const unsigned codePoint =
        ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
    if (codePoint >= 0x0410 && codePoint <= 0x044F) {
      out += static_cast<char>(0xC0 + (codePoint - 0x0410));
    } else if (codePoint == 0x0401 || codePoint == 0x0451) {
      out += static_cast<char>(codePoint == 0x0401 ? 0xA8 : 0xB8);
    } else {
      ADD_FAILURE() << "no Windows-1251 byte for U+" << std::hex << codePoint;
    }
  }
  return out;
}

// A statement whose head names one telephone (line 1) and whose call-sheet
// title line (line 40, past the head and outside the copied lines 57 to 85)
// names `titlePhone`.
std::string statement(const std::string& headPhone, const std::string& titlePhone) {
  std::vector<std::string> all;
  all.push_back(cp1251("Телефон: " + headPhone));
  while (all.size() < 39) {
    all.push_back("filler");
  }
  all.push_back(cp1251("              Ведомость разговоров. Телефон: " + titlePhone));
  all.push_back("01.02.2003 04:05:06  1234567890");
  return fixtures::crlfLines(all);
}

std::string settings(const std::string& reportName) {
  return "statement.htm\r\n" + reportName + "\r\n";
}

struct ScreenCase {
  std::string name;
  std::string settings;   // empty: no settings file at all
  std::string statement;  // the statement file's bytes
  screen::PaneOptions options;
  int exitStatus;
  std::vector<std::string> rows;  // pane rows 1 onwards; the rest are blank
  int promptRow;                  // the prompt starts in column 1
  // With the streams redirected: what standard error must hold.
  std::string standardError;
};

std::string failureRow(int code, Location where) {
  std::string row = fixtures::failureRow(code, tolvek::locationNumber(where));
  row.pop_back();  // the pane drops a row's trailing blanks
  return row;
}

const std::string mismatchMessage = "НОМЕРА ТЛФ НЕ СОВПАДАЮТ";
const std::string otherPhone = "8-383-2654321";

// A phone-block line of 100 bytes: 80 on its row, 20 on the next.
const std::string longHead = "Телефон: 8-383-2123456 ";
const std::string longLine = longHead + std::string(77, 'x');

std::string copiedLine(int line, bool wide) {
  return "copy " + std::to_string(line) + (wide ? " " + std::string(70, '-') : "");
}

// The lines of a report on the screen: the phone block (the long line and
// the four lines after it), and with `copiedLines` also statement lines 57
// to 85 copied whole: 34 console lines then, so the window scrolls.
std::vector<std::string> screenReportLines(bool copiedLines, bool wide = false) {
  std::vector<std::string> all = {longLine, "second", "third", "fourth", "fifth"};
  if (copiedLines) {
    for (int line = 57; line <= 85; ++line) {
      all.push_back(copiedLine(line, wide));
    }
  }
  return all;
}

// The statement behind screenReportLines; with `titlePhone`, a call-sheet
// title after line 85 names that telephone.
std::string screenReportStatement(bool copiedLines, const std::string& titlePhone = "",
                                  bool wide = false) {
  std::vector<std::string> all = {cp1251(longLine), "second", "third", "fourth", "fifth"};
  if (copiedLines) {
    while (all.size() < 56) {
      all.push_back("not copied");
    }
    for (int line = 57; line <= 85; ++line) {
      all.push_back(copiedLine(line, wide));
    }
  }
  if (!titlePhone.empty()) {
    all.push_back(cp1251("              Ведомость разговоров. Телефон: " + titlePhone));
  }
  return fixtures::crlfLines(all);
}

// The same with lines after line 85 that show nothing: a read that fails
// after the statement's bytes loses its last block, which then holds only
// these.
std::string screenReportStatementWithTail() {
  std::string statement = screenReportStatement(true);
  for (int line = 0; line < 20; ++line) {
    statement += "after the copied lines\r\n";
  }
  return statement;
}

std::vector<std::string> scrolledReportRows() {
  // 35 rows were filled (the long line takes two): 12 scrolled away.
  std::vector<std::string> rows;
  for (int line = 63; line <= 85; ++line) {
    rows.push_back("copy " + std::to_string(line));
  }
  return rows;
}

// Statement bytes that a terminal would take as controls, copied to the
// screen in the phone block: the display draws them, it does not obey them.
std::string controlBytesStatement() {
  return fixtures::crlfLines({cp1251("Телефон: 8-383-2123456"),
                              "a\x1B[2Jb\x08"
                              "c\x7F",
                              "tab\there", "\xA8\xB8\xB9\x88", "fifth"});
}

// The first `count` characters of a UTF-8 text, and the rest.
std::string headOf(const std::string& text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count) {
      break;
    }
  }
  return text.substr(0, at);
}

std::size_t lengthOf(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  return count;
}

std::string trimmed(std::string text) {
  return text.erase(text.find_last_not_of(' ') + 1);
}

// What a pane of `paneColumns` by `paneRows` must show after a run whose
// console showed `lines` (on a screen `screenColumns` wide) and then ended
// with `last`: the mismatch message, or a failure report (with the blank
// row that goes before it). The screen is the 24-row text window; the pane
// shows its rows that end at the cursor's; the prompt follows on a fresh
// line, which scrolls a pane whose last row holds the cursor.
struct PaneExpectation {
  std::vector<std::string> rows;
  int promptRow;
};

PaneExpectation expectedPane(const std::vector<std::string>& lines, const std::string& last,
                             bool lastIsFailure, int screenColumns, int paneColumns, int paneRows) {
  std::vector<std::string> all;
  for (const std::string& line : lines) {
    std::string rest = line;
    do {
      all.push_back(headOf(rest, static_cast<std::size_t>(screenColumns)));
      rest = rest.substr(all.back().size());
    } while (!rest.empty());
  }
  int cursor = 0;  // the cursor's row, counted from 0 over all rows ever
  int cursorColumn = 1;
  if (lastIsFailure) {
    all.push_back("");
    all.push_back(last);
    cursor = static_cast<int>(all.size()) - 1;
    cursorColumn = static_cast<int>(lengthOf(last)) + 2;  // after the trailing blank
  } else {
    all.push_back(last);
    cursor = static_cast<int>(all.size());
  }
  const int windowTop = cursor > 23 ? cursor - 23 : 0;
  const int cursorRow = cursor - windowTop + 1;
  const int shownRows = paneRows < 25 ? paneRows : 25;
  const int viewTop = cursorRow - shownRows + 1 > 1 ? cursorRow - shownRows + 1 : 1;
  PaneExpectation expected;
  for (int row = viewTop; row < viewTop + shownRows; ++row) {
    const int index = windowTop + row - 1;
    const bool inWindow = row <= 24 && index < static_cast<int>(all.size());
    expected.rows.push_back(inWindow ? trimmed(headOf(all[static_cast<std::size_t>(index)],
                                                      static_cast<std::size_t>(paneColumns)))
                                     : "");
  }
  expected.promptRow = cursorRow - viewTop + 1 + (cursorColumn != 1 ? 1 : 0);
  if (expected.promptRow > paneRows) {
    expected.rows.erase(expected.rows.begin());
    expected.promptRow = paneRows;
  }
  return expected;
}

screen::PaneOptions sized(int columns, int rows) {
  screen::PaneOptions options;
  options.columns = columns;
  options.rows = rows;
  return options;
}

// The report on the screen, ended by the mismatch message and, through a
// read that fails after the statement, by a failure report, in panes of
// every size: fewer rows than the screen, exactly its text window, the
// whole screen, and more rows and columns.
std::vector<ScreenCase> sizeCases() {
  std::vector<ScreenCase> cases;
  static const std::vector<std::string> names = {
      "80x10", "80x20", "80x24", "80x25", "132x50",
  };
  const int sizes[][2] = {{80, 10}, {80, 20}, {80, 24}, {80, 25}, {132, 50}};
  const std::string failure = failureRow(51, Location::statementRead);
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    const int columns = sizes[i][0];
    const int rows = sizes[i][1];
    const PaneExpectation mismatch =
        expectedPane(screenReportLines(true), mismatchMessage, false, columns, columns, rows);
    ScreenCase mismatchCase{"scrolledReportThenMismatchIn" + names[i],
                            settings("scrn:report.txt"),
                            screenReportStatement(true, otherPhone),
                            sized(columns, rows),
                            1,
                            mismatch.rows,
                            mismatch.promptRow,
                            ""};
    cases.push_back(mismatchCase);

    const PaneExpectation failed =
        expectedPane(screenReportLines(true), failure, true, columns, columns, rows);
    ScreenCase failureCase{"scrolledReportThenFailureIn" + names[i],
                           "kybd:statement.htm\r\nscrn:report.txt\r\n",
                           screenReportStatementWithTail(),
                           sized(columns, rows),
                           51,
                           failed.rows,
                           failed.promptRow,
                           ""};
    failureCase.options.launcher = {TOLVEK_FAILING_INPUT, "statement.htm"};
    cases.push_back(failureCase);
  }
  return cases;
}

// A terminal narrowed during the run to no more columns than the failure
// report's row, which ends in a blank with the cursor after it: the row's
// text fits, so it is shown from column 1 (not cut off at the left to keep
// the cursor in sight). The report on the screen scrolls first; the read
// that fails comes after the resize.
std::vector<ScreenCase> narrowedCases() {
  std::vector<ScreenCase> cases;
  const std::string failure = failureRow(51, Location::statementRead);
  const std::string statement = screenReportStatementWithTail();
  for (const int columns : {25, 24}) {
    const PaneExpectation failed =
        expectedPane(screenReportLines(true), failure, true, 80, columns, 25);
    ScreenCase c{"failureAfterNarrowingTo" + std::to_string(columns) + "Columns",
                 "kybd:statement.htm\r\nscrn:report.txt\r\n",
                 "",
                 {},
                 51,
                 failed.rows,
                 failed.promptRow,
                 ""};
    c.options.launcher = {TOLVEK_FAILING_INPUT, "-"};
    c.options.feed =
        screen::Feed{statement.substr(0, 400), "fifth", columns, 25, statement.substr(400)};
    cases.push_back(c);
  }
  return cases;
}

screen::PaneOptions inLocale(const std::string& locale) {
  screen::PaneOptions options;
  options.locale = locale;
  return options;
}

std::vector<ScreenCase> cases() {
  const std::string report = failureRow(53, Location::settingsOpen);
  screen::PaneOptions redirected;
  redirected.redirectStreams = true;
  screen::PaneOptions dumb = redirected;
  dumb.term = "dumb";
  // The terminal becomes 60x10 after the phone block has been shown.
  screen::PaneOptions resized;
  resized.feed = screen::Feed{screenReportStatement(true, otherPhone, true).substr(0, 400), "fifth",
                              60, 10, ""};
  resized.feed->rest = screenReportStatement(true, otherPhone, true).substr(400);
  const PaneExpectation afterResize =
      expectedPane(screenReportLines(true, true), mismatchMessage, false, 80, 60, 10);
  const std::string cLocaleHead = "???????: 8-383-2123456 ";
  std::vector<ScreenCase> all = {
      {"missingSettings", "", "", {}, 53, {"", report}, 3, ""},
      {"missingSettingsWithStreamsRedirected", "", "", redirected, 53, {"", report}, 3, ""},
      {"mismatch",
       settings("report.txt"),
       statement("8-383-2123456", otherPhone),
       {},
       1,
       {mismatchMessage},
       2,
       ""},
      {"mismatchWithStreamsRedirected",
       settings("report.txt"),
       statement("8-383-2123456", otherPhone),
       redirected,
       1,
       {mismatchMessage},
       2,
       ""},
      {"screenReportWrapsALongLine",
       settings("scrn:report.txt"),
       screenReportStatement(false),
       {},
       0,
       {longHead + std::string(57, 'x'), std::string(20, 'x'), "second", "third", "fourth",
        "fifth"},
       7,
       ""},
      {"screenReportDrawsControlBytesAsPictures",
       settings("scrn:report.txt"),
       controlBytesStatement(),
       {},
       0,
       {"Телефон: 8-383-2123456", "a←[2Jb◘c⌂", "tab     here", "Ёё№€", "fifth"},
       6,
       ""},
      {"screenReportScrollsTheWindow",
       settings("scrn:report.txt"),
       screenReportStatement(true),
       {},
       0,
       scrolledReportRows(),
       24,
       ""},
      // The C locale (LANG and LC_ALL unset): ASCII, '?' for the rest, and
      // the text after it in its own columns.
      {"mismatchInTheCLocale",
       settings("report.txt"),
       statement("8-383-2123456", otherPhone),
       inLocale(""),
       1,
       {"?????? ??? ?? ?????????"},
       2,
       ""},
      {"screenReportInTheCLocale",
       settings("scrn:report.txt"),
       screenReportStatement(false),
       inLocale(""),
       0,
       {cLocaleHead + std::string(57, 'x'), std::string(20, 'x'), "second", "third", "fourth",
        "fifth"},
       7,
       ""},
      // TERM=dumb is no terminal: nothing drawn, the rows on standard error.
      {"dumbTerminalGetsNoScreen",
       settings("report.txt"),
       statement("8-383-2123456", otherPhone),
       dumb,
       1,
       {},
       1,
       mismatchMessage + "\n"},
      {"terminalResizedDuringTheRun", "kybd:statement.htm\r\nscrn:report.txt\r\n", "", resized, 1,
       afterResize.rows, afterResize.promptRow, ""},
  };
  for (const ScreenCase& c : sizeCases()) {
    all.push_back(c);
  }
  for (const ScreenCase& c : narrowedCases()) {
    all.push_back(c);
  }
  return all;
}

void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.name;
}

class ScreenTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    if (!screen::tmuxPath().empty()) {
      return;
    }
    if (fixtures::strictMode()) {
      FAIL() << "tmux is not installed (package tmux); under CI the screen tests must run";
    }
    GTEST_SKIP() << "tmux is not installed; the screen tests need a terminal emulator";
  }
};

// Runs a case's converter in a pane of its size and checks every row.
void runCase(const ScreenCase& c, const screen::PaneOptions& options) {
  e2e::ScratchFolder folder;
  if (!c.settings.empty()) {
    folder.write("tolvek_m.ini", c.settings);
  }
  folder.write("statement.htm", c.statement);
  const screen::PaneResult result = screen::runInPane(e2e::converterPath(), folder.path(), options);
  ASSERT_TRUE(result.finished) << "the run did not end within 20 seconds";
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  const int paneRows = options.feed ? options.feed->rows : options.rows;
  ASSERT_EQ(result.rows.size(), static_cast<std::size_t>(paneRows));
  for (int row = 1; row <= paneRows; ++row) {
    const std::string expected =
        row <= static_cast<int>(c.rows.size()) ? c.rows[static_cast<std::size_t>(row - 1)] : "";
    EXPECT_EQ(result.rows[static_cast<std::size_t>(row - 1)], expected) << "row " << row;
  }
  EXPECT_EQ(result.promptRow, c.promptRow);
  EXPECT_EQ(result.promptColumn, 1);
  if (options.redirectStreams) {
    EXPECT_TRUE(folder.exists("stdout.txt"));
    EXPECT_EQ(folder.read("stdout.txt"), "") << "console text on standard output";
    EXPECT_EQ(folder.read("stderr.txt"), c.standardError) << "console text on standard error";
  }
}

TEST_P(ScreenTest, showsItsRowsAndLeavesThePromptOnAFreshLine) {
  runCase(GetParam(), GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(Runs, ScreenTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return info.param.name;
                         });

// A locale whose character set the pane's terminal (UTF-8) does not share:
// KOI8-R, made with localedef for the test. tmux drops its Cyrillic bytes,
// but every character after one stands in its own column all the same.
TEST_F(ScreenTest, textAfterCharactersOfAnotherSetStaysInItsColumns) {
  e2e::ScratchFolder locales;
  const std::string locale = e2e::makeLocale(locales.path(), "ru_RU", "KOI8-R");
  if (locale.empty()) {
    if (fixtures::strictMode()) {
      FAIL() << "localedef cannot make ru_RU.KOI8-R (package locales); under CI it must";
    }
    GTEST_SKIP() << "localedef cannot make ru_RU.KOI8-R (package locales)";
  }
  screen::PaneOptions options = inLocale(locale);
  options.localePath = locales.path();
  const ScreenCase c{"koi8",
                     settings("scrn:report.txt"),
                     screenReportStatement(false),
                     options,
                     0,
                     {"       : 8-383-2123456 " + std::string(57, 'x'), std::string(20, 'x'),
                      "second", "third", "fourth", "fifth"},
                     7,
                     ""};
  runCase(c, options);
}

}  // namespace
