// SPDX-License-Identifier: MIT
// The bundled example, run by the real binary: its report must be the
// checked expected report, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/run_binary.h"

TEST(ConvertExample, reportEqualsExpectedByteForByte) {
  e2e::ScratchFolder folder;
  std::filesystem::copy(TOLVEK_EXAMPLES, folder.path(), std::filesystem::copy_options::recursive);
  const std::string expected = e2e::readFile(std::string(TOLVEK_EXAMPLES) + "/expected.txt");
  ASSERT_FALSE(expected.empty());

  const e2e::RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "");
  ASSERT_TRUE(folder.exists("REPORT.TXT"));
  EXPECT_TRUE(folder.read("REPORT.TXT") == expected) << "REPORT.TXT differs from expected.txt";
  // The statement is only read.
  EXPECT_EQ(folder.read("statement.htm"),
            e2e::readFile(std::string(TOLVEK_EXAMPLES) + "/statement.htm"));
}
