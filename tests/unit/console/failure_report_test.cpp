// SPDX-License-Identifier: MIT
#include "console/failure_report.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/console_testing.h"
#include "failure/fail_run.h"
#include "fake/fake_run.h"
#include "support/expect_failure.h"
#include "support/failure_testing.h"

namespace tolvek {

namespace {

std::string reportOf(int code, int location) {
  std::uint8_t bytes[maxFailureReportLength];
  const int length = formatFailureReport(code, location, bytes);
  return std::string(bytes, bytes + length);
}

std::string rowOf(int row) {
  const Screen& screen = consoleScreen();
  return std::string(screen.cells[row - 1], screen.cells[row - 1] + screen.rowUsed[row - 1]);
}

TEST(FailureReport, bytesAreTheFourPieces) {
  struct Case {
    int code;
    int location;
    std::string bytes;
  };
  const Case cases[] = {
      {53, 70, "Error 53  at pgm-ctr: 70 "}, {255, 65535, "Error 255  at pgm-ctr: 65535 "},
      {5, 0, "Error 5  at pgm-ctr: 0 "},     {100, 400, "Error 100  at pgm-ctr: 400 "},
      {7, 10, "Error 7  at pgm-ctr: 10 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reportOf(c.code, c.location), c.bytes);
  }
  EXPECT_EQ(reportOf(53, 70).size(), 25u);
  EXPECT_EQ(reportOf(255, 65535).size(), static_cast<std::size_t>(maxFailureReportLength));
}

class FailureOnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::resetWorld();
    fake::world().hasDisplay = true;
  }
  void TearDown() override {
    EXPECT_TRUE(fake::world().standardOutput.empty());
    EXPECT_TRUE(fake::world().standardError.empty());
  }
};

TEST_F(FailureOnScreenTest, onTheClearedScreenRowOneStaysBlankAndTheReportStandsOnRowTwo) {
  EXPECT_EQ(fake::runWholeConverter(), 53);
  EXPECT_EQ(rowOf(1), "");
  EXPECT_EQ(rowOf(2), reportOf(53, locationNumber(Location::settingsOpen)));
  for (int row = 3; row <= screenRows; ++row) {
    EXPECT_EQ(rowOf(row), "") << row;
  }
  // Nothing after the report: the cursor stays behind its last blank.
  EXPECT_EQ(consoleScreen().row, 2);
  EXPECT_EQ(consoleScreen().column, 26);
}

// The display hears of the failure, which its close may add a hint to,
// before it closes; a run that ends well tells it nothing.
TEST_F(FailureOnScreenTest, theDisplayIsToldTheFailureBeforeItCloses) {
  EXPECT_EQ(fake::runWholeConverter(), 53);
  ASSERT_EQ(fake::world().displayFailures.size(), 1u);
  EXPECT_EQ(fake::world().displayFailures[0].code, 53);
  EXPECT_EQ(fake::world().displayFailures[0].location, locationNumber(Location::settingsOpen));
  EXPECT_FALSE(fake::world().displayFailures[0].afterClose);
  EXPECT_TRUE(fake::world().displayClosed);

  fake::resetWorld();
  fake::world().hasDisplay = true;
  EXPECT_EQ(testing_support::exitStatusOf([] { failRun(62, testSite); }), 62);
  ASSERT_EQ(fake::world().displayFailures.size(), 1u);
  EXPECT_EQ(fake::world().displayFailures[0].code, 62);
  EXPECT_EQ(fake::world().displayFailures[0].location, locationNumber(testSite));

  fake::resetWorld();
  fake::world().hasDisplay = true;
  fake::world().files["TOLVEK_M.INI"].bytes = fake::bytesOf("s.htm\r\nr.txt\r\n");
  fake::world().files["S.HTM"].bytes = fake::bytesOf("a line\r\n");
  EXPECT_EQ(fake::runWholeConverter(), 0);
  EXPECT_TRUE(fake::world().displayFailures.empty());
}

TEST_F(FailureOnScreenTest, theReportAlwaysStartsAFreshRow) {
  clearConsole();
  writeConsoleText(Text::literal("abc"));
  EXPECT_EQ(testing_support::exitStatusOf([] { failRun(62, testSite); }), 62);
  EXPECT_EQ(rowOf(1), "abc");
  EXPECT_EQ(rowOf(2), reportOf(62, locationNumber(testSite)));
}

TEST_F(FailureOnScreenTest, fromRow24TheReportScrollsTheWindow) {
  clearConsole();
  for (int line = 1; line <= 23; ++line) {
    writeConsoleLine(Text::literal("line"));
  }
  ASSERT_EQ(consoleScreen().row, 24);
  EXPECT_EQ(testing_support::exitStatusOf([] { failRun(14, testSite); }), 14);
  EXPECT_EQ(rowOf(23), "");  // row 24 before, the empty row the cursor stood on
  EXPECT_EQ(rowOf(24), reportOf(14, locationNumber(testSite)));
  EXPECT_EQ(consoleScreen().row, 24);
}

}  // namespace

}  // namespace tolvek
