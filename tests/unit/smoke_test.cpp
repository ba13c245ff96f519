/*
 * Runs the whole converter once on a one-line statement and expects an empty report.
 */
#include <gtest/gtest.h>

#include "fake/fake_os.h"

TEST(Smoke, runsOnFake) {
  fake::resetWorld();
  fake::putFile("tolvek_m.ini", "a.htm\r\nb.txt\r\n");
  fake::putFile("a.htm", "x\r\n");
  EXPECT_EQ(fake::runWholeConverter(), 0);
  EXPECT_EQ(fake::fileContent("B.TXT"), "");
}
