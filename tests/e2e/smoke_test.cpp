/*
 * Runs the converter once in a scratch folder, checking only exit status and report existence.
 */
#include <gtest/gtest.h>

#include "e2e/run_binary.h"

TEST(Smoke, runsBinary) {
  e2e::ScratchFolder folder;
  folder.write("tolvek_m.ini", "a.htm\r\nb.txt\r\n");
  folder.write("a.htm", "x\r\n");
  const e2e::RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  // The name b.txt from the settings file is raised to upper case.
  EXPECT_TRUE(folder.exists("B.TXT"));
}
