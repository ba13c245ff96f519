// SPDX-License-Identifier: MIT
// A statement whose call sheet names another telephone, run by the real
// binary: the refusal on standard error, the report cut short, status 1.
#include <gtest/gtest.h>

#include <string>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"
#include "support/fixtures.h"

TEST(ConvertMismatch, refusesWithStatusOneAndKeepsTheEarlierLines) {
  const e2e::Mismatch mismatch = e2e::mismatchStatement();
  e2e::ScratchFolder folder;
  folder.write("tolvek_m.ini", "statement.htm\r\nreport.txt\r\n");
  folder.write("statement.htm", mismatch.statement);

  const e2e::RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 1);
  // The runner's locale is C.UTF-8.
  EXPECT_EQ(result.standardError, fixtures::mismatchMessageUtf8 + "\n");
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(folder.read("REPORT.TXT"), mismatch.report);
}
