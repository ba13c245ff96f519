#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/console_testing.h"
#include "expect_failure.h"
#include "failure/failure_testing.h"
#include "fake/fake_run.h"
#include "files/ending.h"
#include "files/line_reader.h"
#include "files/line_writer.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {

constexpr Location here = testSite;

Text textOf(const std::string& bytes) {
  return makeText(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                  static_cast<std::int32_t>(bytes.size()), here);
}

std::string rowOf(int row) {
  const Screen& screen = consoleScreen();
  return std::string(screen.cells[row - 1], screen.cells[row - 1] + screen.rowUsed[row - 1]);
}

int callsNamed(const std::string& name) {
  const auto& calls = fake::world().calls;
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

std::string standardError() {
  return fake::stringOf(fake::world().standardError);
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetWorld(); }
  void TearDown() override {
    // Console text never goes to standard output.
    EXPECT_TRUE(fake::world().standardOutput.empty());
  }
};

TEST_F(ConsoleTest, withoutADisplayEachRowGoesToStandardErrorUnchanged) {
  clearConsole();
  writeConsoleLine(textOf("\xCD\xCE\xCC\xC5\xD0\xC0"));
  writeConsoleText(textOf("abc"));
  endConsoleLine();
  writeConsoleText(textOf("last"));
  EXPECT_EQ(standardError(), "\xCD\xCE\xCC\xC5\xD0\xC0\nabc\n");
  EXPECT_EQ(testing_support::exitStatusOf([] { normalEnd(exitDone); }), 0);
  // The row the cursor stands on comes out as the process ends.
  EXPECT_EQ(standardError(), "\xCD\xCE\xCC\xC5\xD0\xC0\nabc\nlast\n");
}

TEST_F(ConsoleTest, withoutADisplayAWrappedTextIsOneLinePerRow) {
  clearConsole();
  writeConsoleLine(textOf(std::string(100, 'x')));
  EXPECT_EQ(standardError(), std::string(80, 'x') + "\n" + std::string(20, 'x') + "\n");
}

TEST_F(ConsoleTest, theDisplayIsClearedScrolledAndSoundedAsTheModelIs) {
  fake::world().hasDisplay = true;
  clearConsole();
  EXPECT_EQ(callsNamed("display clear"), 1);
  for (int line = 1; line <= 26; ++line) {
    writeConsoleLine(textOf("line " + std::to_string(line)));
  }
  // Line ends from row 24 scrolled three times.
  EXPECT_EQ(callsNamed("display scroll"), 3);
  EXPECT_EQ(rowOf(1), "line 4");
  EXPECT_EQ(rowOf(23), "line 26");
  writeConsoleText(textOf("\x07"));
  EXPECT_EQ(callsNamed("display beep"), 1);
  writeConsoleText(textOf("\x0C"));
  EXPECT_EQ(callsNamed("display clear"), 2);
  EXPECT_TRUE(fake::world().standardError.empty());
}

TEST_F(ConsoleTest, theWidthIsTheDisplaysAtStart) {
  fake::world().hasDisplay = true;
  fake::world().displayColumns = 132;
  clearConsole();
  writeConsoleLine(textOf(std::string(132, 'w')));
  EXPECT_EQ(rowOf(1), std::string(132, 'w'));
  EXPECT_EQ(consoleScreen().row, 3);  // exactly filled, then the line end
}

TEST_F(ConsoleTest, aScreenReportShowsOneConsoleLinePerReportLine) {
  fake::world().hasDisplay = true;
  clearConsole();
  openForWriting(2, textOf("scrn:report.txt"), here);
  writeLine(2, textOf(std::string(85, 'L')), here);
  writeLine(2, textOf("short"), here);
  writeLine(2, textOf(""), here);
  writeLine(2, textOf("end"), here);
  closeSlot(2, here);
  EXPECT_EQ(rowOf(1), std::string(80, 'L'));
  EXPECT_EQ(rowOf(2), std::string(5, 'L'));  // the long line goes on, on the next row
  EXPECT_EQ(rowOf(3), "short");
  EXPECT_EQ(rowOf(4), "");
  EXPECT_EQ(rowOf(5), "end");
  EXPECT_EQ(consoleScreen().row, 6);
  EXPECT_FALSE(fake::fileExists("SCRN:REPORT.TXT"));
  EXPECT_EQ(fake::world().fileCalls, 0);
  EXPECT_EQ(storeInUse(), 0);
}

TEST_F(ConsoleTest, aScreenLineThatFitsARowButNotTheRestOfItStartsAFreshRow) {
  clearConsole();
  writeConsoleText(textOf(std::string(70, '.')));
  writeConsoleLine(textOf(std::string(20, 'f')));
  EXPECT_EQ(standardError(), std::string(70, '.') + "\n" + std::string(20, 'f') + "\n");
}

}  // namespace

}  // namespace tolvek
