// SPDX-License-Identifier: MIT
// A statement whose call sheet names another telephone, run by the real
// binary: the refusal on standard error, the report cut short, status 1.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_binary.h"
#include "support/fixtures.h"

namespace {
const std::string& phone = fixtures::phoneMarker;
const std::string& info = fixtures::infoMarker;
const std::string& title = fixtures::titleMarker;
}  // namespace

TEST(ConvertMismatch, refusesWithStatusOneAndKeepsTheEarlierLines) {
  std::string statement;
  std::string expectedReport;
  for (int number = 1; number <= 45; ++number) {
    std::string line = "line " + std::to_string(number);
    if (number == 3) {
      line = "  " + phone + " 3452 41-27-93  account 4471";
    } else if (number == 20) {
      line = "         " + info + " for March 2026";
    } else if (number == 40) {
      line = "   " + title + " " + phone + " 3452 41-27-39";
    } else if (number == 41) {
      line = "05.03.2026 07:55:21  3452412755  G   AB      305          6     0.00  2.70      2.70";
    }
    if (number >= 3 && number <= 7) {
      expectedReport += line + "\r\n";
    } else if (number == 20) {
      expectedReport += info + " for March 2026\r\n";
    }
    statement += line + "\r\n";
  }
  e2e::ScratchFolder folder;
  folder.write("tolvek_m.ini", "statement.htm\r\nreport.txt\r\n");
  folder.write("statement.htm", statement);

  const e2e::RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 1);
  // The runner's locale is C.UTF-8.
  EXPECT_EQ(result.standardError, fixtures::mismatchMessageUtf8 + "\n");
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(folder.read("REPORT.TXT"), expectedReport);
}
