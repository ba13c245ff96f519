// SPDX-License-Identifier: MIT
#include "files/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_run.h"
#include "files/line_writer.h"
#include "support/expect_failure.h"
#include "support/failure_testing.h"
#include "support/text_of.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {

// Every line of the file, read the way the run sequence reads.
std::vector<std::string> linesOf(const std::string& content) {
  fake::putFile("IN.TXT", content);
  openForReading(1, Text::literal("in.txt"), here);
  std::vector<std::string> lines;
  const ArenaMark lineStart = arenaMark();
  while (!atEnd(1, here)) {
    lines.push_back(bytesOf(readLine(1, here)));
    rewindArena(lineStart);
  }
  closeSlot(1, here);
  return lines;
}

class LineReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetWorld(); }
  // Every slot gave its room back: the lines read are all the store holds.
  void TearDown() override {
    EXPECT_EQ(storeInUse(), arenaInUse());
    EXPECT_EQ(fake::world().openHandles, 0);
  }
};

struct LinesCase {
  const char* name;
  std::string content;
  std::vector<std::string> lines;
};

const std::string A = "alpha";
const std::string B = "beta";

std::vector<LinesCase> lineCases() {
  return {
      {"CR LF ends lines", A + "\r\n" + B + "\r\n", {A, B}},
      {"final CR LF CR LF gives one empty line", A + "\r\n\r\n", {A, ""}},
      {"all LFs after a CR are consumed", A + "\r\n\n\n" + B, {A, B}},
      {"last line without a line end", A + "\r" + B, {A, B}},
      {"CR CR gives an empty line", A + "\r\r" + B, {A, "", B}},
      {"lone LFs are data", A + "\n" + B + "\n", {A + "\n" + B + "\n"}},
      {"LF CR stays inside the line", A + "\n\r" + B + "\r\n", {A + "\n\r" + B}},
      {"1Ah ends the data", A + "\x1A" + B + "\r\n", {A}},
      {"empty file", "", {}},
      {"1Ah first", "\x1A" + A, {}},
      {"CR LF alone", "\r\n", {""}},
      {"plain bytes pass unchanged",
       std::string("a\0b\tc\x80\xFF", 7) + "\r\n",
       {std::string("a\0b\tc\x80\xFF", 7)}},
      {"LF before the first CR", "\n\r" + A, {"\n\r" + A}},
  };
}

TEST_F(LineReaderTest, linesEndAtCrAndDataEndsAt1Ah) {
  for (const LinesCase& c : lineCases()) {
    EXPECT_EQ(linesOf(c.content), c.lines) << c.name;
  }
}

TEST_F(LineReaderTest, blockBoundariesDoNotChangeTheLines) {
  // Shift every case across the 128- and 256-byte marks with a first line of
  // every length from 1 to 300 bytes.
  for (const LinesCase& c : lineCases()) {
    if (!c.content.empty() && c.content[0] == '\n') {
      continue;  // the lead line's CR would consume that LF
    }
    for (int lead = 1; lead <= 260; ++lead) {
      const std::string first(static_cast<std::size_t>(lead < 255 ? lead : 254), 'p');
      std::vector<std::string> expected = {first};
      expected.insert(expected.end(), c.lines.begin(), c.lines.end());
      ASSERT_EQ(linesOf(first + "\r\n" + c.content), expected) << c.name << " lead " << lead;
    }
  }
}

TEST_F(LineReaderTest, endSeenRightAfterALastLineEndingAtABlockEdge) {
  for (int total : {128, 256, 384}) {
    const std::string line(static_cast<std::size_t>(total - 2) % 255, 'x');
    std::string content;
    while (content.size() + line.size() + 2 <= static_cast<std::size_t>(total)) {
      content += line + "\r\n";
    }
    content.insert(0, std::string(static_cast<std::size_t>(total) - content.size(), 'y'));
    ASSERT_EQ(content.size(), static_cast<std::size_t>(total));
    const std::vector<std::string> lines = linesOf(content);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), line) << total;
  }
}

TEST_F(LineReaderTest, longLinesAreCutAfter255BytesAndGoOnFromThe256th) {
  const std::string head(255, 'h');
  EXPECT_EQ(linesOf(head + "tail\r\n"), (std::vector<std::string>{head, "tail"}));
  // A line end right after the 255th byte: the next line starts at that CR.
  EXPECT_EQ(linesOf(head + "\r\nnext\r\n"), (std::vector<std::string>{head, "", "next"}));
  const std::string three00(300, 'z');
  const std::vector<std::string> lines = linesOf(three00 + "\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[1].size(), 45u);
}

TEST_F(LineReaderTest, atEndIsRepeatableAndConsumesNothing) {
  fake::putFile("IN.TXT", "one\r\ntwo\r\n");
  openForReading(1, Text::literal("IN.TXT"), here);
  EXPECT_FALSE(atEnd(1, here));
  EXPECT_FALSE(atEnd(1, here));
  EXPECT_EQ(bytesOf(readLine(1, here)), "one");
  EXPECT_FALSE(atEnd(1, here));
  EXPECT_EQ(bytesOf(readLine(1, here)), "two");
  EXPECT_TRUE(atEnd(1, here));
  EXPECT_TRUE(atEnd(1, here));
  closeSlot(1, here);
}

TEST_F(LineReaderTest, readsInBlocksOf128Bytes) {
  fake::putFile("IN.TXT", std::string(300, 'a'));
  openForReading(1, Text::literal("IN.TXT"), here);
  while (!atEnd(1, here)) {
    readLine(1, here);
  }
  closeSlot(1, here);
  const std::vector<std::string> expected = {"open IN.TXT", "read", "read", "read", "close"};
  EXPECT_EQ(fake::world().calls, expected);
}

TEST_F(LineReaderTest, aLineTakesItsLengthAtTheArenasTopOr14AfterItsBytesAreRead) {
  fake::putFile("IN.TXT", "seven b\r\nnext\r\n");
  openForReading(1, Text::literal("IN.TXT"), here);
  const std::int32_t filler = storeSize - storeInUse() - 6;
  storeTake(filler, here);
  EXPECT_FAILS_WITH(14, testSite2, readLine(1, testSite2));
  storeGive(filler);
  fake::putFile("IN.TXT", "seven b\r\nnext\r\n");
  openForReading(1, Text::literal("IN.TXT"), here);
  storeTake(filler - 1, here);
  const std::int32_t before = arenaInUse();
  EXPECT_EQ(bytesOf(readLine(1, here)), "seven b");
  EXPECT_EQ(arenaInUse() - before, 7);
  // The line's bytes were consumed: the next one starts after its end.
  EXPECT_FAILS_WITH(14, testSite2, readLine(1, testSite2));
  storeGive(filler - 1);
}

TEST_F(LineReaderTest, readingPastTheEndIsFailure62) {
  fake::putFile("IN.TXT",
                "a\x1A"
                "b\r\n");
  openForReading(1, Text::literal("IN.TXT"), here);
  EXPECT_EQ(bytesOf(readLine(1, here)), "a");
  EXPECT_TRUE(atEnd(1, here));
  EXPECT_FAILS_WITH(62, testSite2, readLine(1, testSite2));
  EXPECT_EQ(fake::world().openHandles, 0);  // the failure's normal end closed it
}

TEST_F(LineReaderTest, slotMisuse) {
  EXPECT_FAILS_WITH(52, here, readLine(3, here));
  EXPECT_FAILS_WITH(52, here, atEnd(3, here));
  fake::putFile("IN.TXT", "a\r\n");
  openForReading(1, Text::literal("IN.TXT"), here);
  EXPECT_FAILS_WITH(55, testSite2, openForReading(1, Text::literal("IN.TXT"), testSite2));
  // Reopening after a close is fine.
  openForReading(1, Text::literal("IN.TXT"), here);
  closeSlot(1, here);
  closeSlot(1, here);  // not open: nothing happens
  openForReading(1, Text::literal("IN.TXT"), here);
  closeSlot(1, here);
  openForWriting(2, Text::literal("OUT.TXT"), here);
  EXPECT_FAILS_WITH(54, testSite3, atEnd(2, testSite3));
}

TEST_F(LineReaderTest, openFailures) {
  EXPECT_FAILS_WITH(64, here, openForReading(1, Text(), here));
  EXPECT_FAILS_WITH(53, here, openForReading(1, Text::literal("missing.htm"), here));
  EXPECT_FAILS_WITH(76, here, openForReading(1, Text::literal("nodir/missing.htm"), here));
  // Devices that give no bytes.
  EXPECT_FAILS_WITH(54, here, openForReading(1, Text::literal("scrn:"), here));
  EXPECT_FAILS_WITH(54, here, openForReading(1, Text::literal("NULL:x"), here));
  EXPECT_FAILS_WITH(54, here, openForReading(1, Text::literal("Lpt2:"), here));
}

TEST_F(LineReaderTest, keyboardReadsStandardInput) {
  fake::world().standardInput = fake::bytesOf("typed\r\nlines");
  openForReading(1, Text::literal("kybd:"), here);
  EXPECT_EQ(bytesOf(readLine(1, here)), "typed");
  EXPECT_EQ(bytesOf(readLine(1, here)), "lines");
  EXPECT_TRUE(atEnd(1, here));
  closeSlot(1, here);
}

TEST_F(LineReaderTest, aSystemErrorWhileReadingEndsTheRunWithItsCode) {
  fake::putFile("IN.TXT", std::string(200, 'a'));
  openForReading(1, Text::literal("IN.TXT"), here);
  fake::world().fault.callNumber = fake::world().fileCalls + 1;
  fake::world().fault.dosError = 5;
  EXPECT_FAILS_WITH(75, testSite2, readLine(1, testSite2));
}

}  // namespace

}  // namespace tolvek
