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

std::string lines(const std::vector<std::string>& all) {
  std::string text;
  for (const std::string& line : all) {
    text += line + "\r\n";
  }
  return text;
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
  return lines(all);
}

std::string settings(const std::string& reportName) {
  return "statement.htm\r\n" + reportName + "\r\n";
}

struct ScreenCase {
  const char* name;
  std::string settings;   // empty: no settings file at all
  std::string statement;  // the statement file's bytes
  bool redirectStreams;   // standard output and error to files
  int exitStatus;
  std::vector<std::string> rows;  // rows 1 onwards; the rest are blank
  int promptRow;
};

std::string failureRow(int code, Location where) {
  std::string row = fixtures::failureRow(code, tolvek::locationNumber(where));
  row.pop_back();  // the pane drops a row's trailing blanks
  return row;
}

const std::string mismatchMessage = "НОМЕРА ТЛФ НЕ СОВПАДАЮТ";

// A phone-block line of 100 bytes: 80 on its row, 20 on the next.
const std::string longHead = "Телефон: 8-383-2123456 ";
const std::string longLine = longHead + std::string(77, 'x');

// A report on the screen: the phone block (the long line and the four lines
// after it), and with `copiedLines` also statement lines 57 to 85 copied
// whole: 34 console lines then, so the window scrolls.
std::string screenReportStatement(bool copiedLines) {
  std::vector<std::string> all = {cp1251(longLine), "second", "third", "fourth", "fifth"};
  if (copiedLines) {
    while (all.size() < 56) {
      all.push_back("not copied");
    }
    for (int line = 57; line <= 85; ++line) {
      all.push_back("copy " + std::to_string(line));
    }
  }
  return lines(all);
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
  return lines({cp1251("Телефон: 8-383-2123456"),
                "a\x1B[2Jb\x08"
                "c\x7F",
                "tab\there", "\xA8\xB8\xB9\x88", "fifth"});
}

std::vector<ScreenCase> cases() {
  const std::string report = failureRow(53, Location::settingsOpen);
  return {
      {"missingSettings", "", "", false, 53, {"", report}, 3},
      {"missingSettingsWithStreamsRedirected", "", "", true, 53, {"", report}, 3},
      {"mismatch",
       settings("report.txt"),
       statement("8-383-2123456", "8-383-2654321"),
       false,
       1,
       {mismatchMessage},
       2},
      {"mismatchWithStreamsRedirected",
       settings("report.txt"),
       statement("8-383-2123456", "8-383-2654321"),
       true,
       1,
       {mismatchMessage},
       2},
      {"screenReportWrapsALongLine",
       settings("scrn:report.txt"),
       screenReportStatement(false),
       false,
       0,
       {longHead + std::string(57, 'x'), std::string(20, 'x'), "second", "third", "fourth",
        "fifth"},
       7},
      {"screenReportDrawsControlBytesAsPictures",
       settings("scrn:report.txt"),
       controlBytesStatement(),
       false,
       0,
       {"Телефон: 8-383-2123456", "a←[2Jb◘c⌂", "tab     here", "Ёё№€", "fifth"},
       6},
      {"screenReportScrollsTheWindow", settings("scrn:report.txt"), screenReportStatement(true),
       false, 0, scrolledReportRows(), 24},
  };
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
    // Under CI (CI=true) nothing is skipped, as in tools/tier-lib.sh: a lost
    // install step must not pass as a run of these tests.
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") {
      FAIL() << "tmux is not installed (package tmux); under CI the screen tests must run";
    }
    GTEST_SKIP() << "tmux is not installed; the screen tests need a terminal emulator";
  }
};

TEST_P(ScreenTest, showsItsRowsAndLeavesThePromptOnAFreshLine) {
  const ScreenCase& c = GetParam();
  e2e::ScratchFolder folder;
  if (!c.settings.empty()) {
    folder.write("tolvek_m.ini", c.settings);
  }
  folder.write("statement.htm", c.statement);
  screen::PaneOptions options;
  options.redirectStreams = c.redirectStreams;
  const screen::PaneResult result = screen::runInPane(e2e::converterPath(), folder.path(), options);
  ASSERT_TRUE(result.finished) << "the run did not end within 20 seconds";
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  ASSERT_EQ(result.rows.size(), 25u);
  for (int row = 1; row <= 25; ++row) {
    const std::string expected =
        row <= static_cast<int>(c.rows.size()) ? c.rows[static_cast<std::size_t>(row - 1)] : "";
    EXPECT_EQ(result.rows[static_cast<std::size_t>(row - 1)], expected) << "row " << row;
  }
  EXPECT_EQ(result.promptRow, c.promptRow);
  EXPECT_EQ(result.promptColumn, 1);
  if (c.redirectStreams) {
    EXPECT_TRUE(folder.exists("stdout.txt"));
    EXPECT_EQ(folder.read("stdout.txt"), "") << "console text on standard output";
    EXPECT_EQ(folder.read("stderr.txt"), "") << "console text on standard error";
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ScreenTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
