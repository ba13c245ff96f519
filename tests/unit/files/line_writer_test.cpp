// SPDX-License-Identifier: MIT
#include "files/line_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "fake/fake_run.h"
#include "files/line_reader.h"
#include "support/expect_failure.h"
#include "support/failure_testing.h"
#include "support/text_of.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {

class LineWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetWorld(); }
  // Every slot gave its room back: the lines written are all the store holds.
  void TearDown() override { EXPECT_EQ(storeInUse(), arenaInUse()); }
};

TEST_F(LineWriterTest, eachLineIsItsBytesThenCrLfInTwoWrites) {
  fake::putFile("OUT.TXT", std::string(1000, 'o'));  // emptied by the open
  openForWriting(2, Text::literal("out.txt"), here);
  writeLine(2, textOf(std::string(10, 'a')), here);
  writeLine(2, Text(), here);
  writeLine(2, textOf(std::string("\t\x1A\n\xFF", 4)), here);
  closeSlot(2, here);
  EXPECT_EQ(fake::fileContent("OUT.TXT"),
            std::string(10, 'a') + "\r\n\r\n" + std::string("\t\x1A\n\xFF", 4) + "\r\n");
  const std::vector<std::string> expected = {"create OUT.TXT", "write 10", "write 2", "write 2",
                                             "write 4",        "write 2",  "close"};
  EXPECT_EQ(fake::world().calls, expected);
}

TEST_F(LineWriterTest, longLinesStayOneLine) {
  openForWriting(2, Text::literal("OUT.TXT"), here);
  writeLine(2, textOf(std::string(300, 'x')), here);
  closeSlot(2, here);
  EXPECT_EQ(fake::fileContent("OUT.TXT").size(), 302u);
}

TEST_F(LineWriterTest, openFailuresLeaveTheFileAlone) {
  fake::putFile("RO.TXT", "keep", /*readOnly=*/true);
  EXPECT_FAILS_WITH(75, here, openForWriting(2, Text::literal("ro.txt"), here));
  EXPECT_EQ(fake::fileContent("RO.TXT"), "keep");
  EXPECT_FAILS_WITH(76, here, openForWriting(2, Text::literal("no/out.txt"), here));
  EXPECT_FAILS_WITH(64, here, openForWriting(2, Text(), here));
  openForWriting(2, Text::literal("OUT.TXT"), here);
  EXPECT_FAILS_WITH(55, testSite2, openForWriting(2, Text::literal("OUT.TXT"), testSite2));
}

TEST_F(LineWriterTest, slotMisuse) {
  EXPECT_FAILS_WITH(52, here, writeLine(2, Text(), here));
  fake::putFile("IN.TXT", "a\r\n");
  openForReading(1, Text::literal("IN.TXT"), here);
  EXPECT_FAILS_WITH(54, here, writeLine(1, Text(), here));
}

TEST_F(LineWriterTest, shortWriteKeepsTheAcceptedBytesAndIsFailure61) {
  openForWriting(2, Text::literal("OUT.TXT"), here);
  writeLine(2, Text::literal("first"), here);
  // The next line's bytes are accepted only in part; no CR LF follows them.
  fake::world().fault.callNumber = fake::world().fileCalls + 1;
  fake::world().fault.acceptBytes = 3;
  EXPECT_FAILS_WITH(61, testSite2, writeLine(2, Text::literal("second"), testSite2));
  EXPECT_EQ(fake::fileContent("OUT.TXT"), "first\r\nsec");
  EXPECT_EQ(fake::world().openHandles, 0);
}

TEST_F(LineWriterTest, shortLineEndWriteIsFailure61Too) {
  openForWriting(2, Text::literal("OUT.TXT"), here);
  fake::world().fault.callNumber = fake::world().fileCalls + 2;
  fake::world().fault.acceptBytes = 1;
  EXPECT_FAILS_WITH(61, here, writeLine(2, Text::literal("ab"), here));
  EXPECT_EQ(fake::fileContent("OUT.TXT"), "ab\r");
}

TEST_F(LineWriterTest, refusedWriteUsesTheErrorTable) {
  openForWriting(2, Text::literal("OUT.TXT"), here);
  fake::world().fault.callNumber = fake::world().fileCalls + 1;
  fake::world().fault.dosError = 6;  // no code of its own
  EXPECT_FAILS_WITH(51, here, writeLine(2, Text::literal("ab"), here));
  EXPECT_EQ(fake::fileContent("OUT.TXT"), "");
}

TEST_F(LineWriterTest, devices) {
  openForWriting(2, Text::literal("null:"), here);
  writeLine(2, Text::literal("dropped"), here);
  closeSlot(2, here);
  EXPECT_TRUE(fake::world().calls.empty());
  EXPECT_FALSE(fake::fileExists("NULL:"));

  openForWriting(2, Text::literal("Kybd:"), here);
  EXPECT_FAILS_WITH(54, testSite3, writeLine(2, Text::literal("x"), testSite3));

  fake::resetWorld();
  openForWriting(2, Text::literal("lpt1:"), here);
  writeLine(2, Text::literal("printed"), here);
  closeSlot(2, here);
  EXPECT_EQ(fake::stringOf(fake::world().deviceOutput[os::Device::printer1]), "printed\r\n");

  fake::resetWorld();
  openForWriting(2, Text::literal("scrn:"), here);
  writeLine(2, Text::literal("on screen"), here);
  closeSlot(2, here);
  finishConsole();
  EXPECT_EQ(fake::stringOf(fake::world().standardError), "on screen\n");
}

}  // namespace

}  // namespace tolvek
