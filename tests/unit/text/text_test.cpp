// SPDX-License-Identifier: MIT
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>

#include "fake/fake_run.h"
#include "support/expect_failure.h"
#include "support/failure_testing.h"
#include "support/text_of.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetWorld(); }
  void TearDown() override { EXPECT_EQ(storeInUse(), 0); }
};

struct FindCase {
  std::string subject;
  std::string pattern;
  int expected;
};

TEST_F(TextTest, findGivesFirstPositionOrZero) {
  const FindCase cases[] = {
      {"", "", 0},
      {"", "a", 0},
      {"abc", "", 1},
      {"ab", "\xD2\xE5\xEB\xE5\xF4\xEE\xED:", 0},  // a 2-byte line, the 8-byte phone marker
      {"abc", "abc", 1},
      {"abc", "abcd", 0},
      {"xabyab", "ab", 2},
      {"abababc", "ababc", 3},  // the failed try at 1 must not skip the match at 3
      {"Hello", "hello", 0},
      {"\xC0\xC1\xC2", "\xE0\xC1\xC2", 0},  // Cyrillic A vs a: no case folding
      {std::string("a\0b", 3), std::string("\0b", 2), 2},
      {"aaab", "aab", 2},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(find(textOf(c.subject), textOf(c.pattern), here), c.expected)
        << "subject '" << c.subject << "' pattern '" << c.pattern << "'";
  }
}

struct SliceCase {
  int length;  // of the subject, made of bytes 1, 2, 3, ...
  int start;
  int count;
  int expectedFirst;  // 0 for an empty result
  int expectedLength;
};

TEST_F(TextTest, sliceClipsAtTheEnd) {
  const SliceCase cases[] = {
      {5, 1, 0, 0, 0},       {5, 5, 1, 5, 1},      {5, 6, 1, 0, 0},
      {100, 10, 60, 10, 60}, {30, 10, 60, 10, 21}, {9, 10, 60, 0, 0},
      {5, 2, 32767, 2, 4},   {0, 1, 22, 0, 0},     {5, 32767, 3, 0, 0},
  };
  for (const SliceCase& c : cases) {
    std::string subject;
    for (int i = 1; i <= c.length; ++i) {
      subject.push_back(static_cast<char>(i));
    }
    const HeldText result = slice(textOf(subject), static_cast<std::int16_t>(c.start),
                                  static_cast<std::int16_t>(c.count), here);
    ASSERT_EQ(result.length(), c.expectedLength) << c.length << " " << c.start << " " << c.count;
    if (c.expectedLength > 0) {
      EXPECT_EQ(result.at(1), c.expectedFirst);
    }
  }
}

TEST_F(TextTest, sliceAndLeftPartRefuseBadArguments) {
  const HeldText t = textOf("abc");
  EXPECT_FAILS_WITH(5, here, slice(t, 0, 1, here));
  EXPECT_FAILS_WITH(5, here, slice(t, 1, -1, here));
  EXPECT_FAILS_WITH(5, here, slice(t, -5, -1, here));
  EXPECT_FAILS_WITH(5, testSite2, leftPart(t, -1, testSite2));
  EXPECT_FAILS_WITH(5, here, spaces(-1, here));
}

TEST_F(TextTest, leftPartTakesAtMostCount) {
  const std::string twenty(20, 'x');
  EXPECT_EQ(bytesOf(leftPart(textOf(twenty), 46, here)), twenty);
  EXPECT_EQ(HeldText(leftPart(textOf(twenty), 0, here)).length(), 0);
  EXPECT_EQ(bytesOf(leftPart(textOf("abcdef"), 2, here)), "ab");
}

TEST_F(TextTest, spacesAreBlanks) {
  EXPECT_EQ(HeldText(spaces(0, here)).length(), 0);
  EXPECT_EQ(bytesOf(spaces(59, here)), std::string(59, ' '));
  EXPECT_EQ(HeldText(spaces(maxTextLength, here)).length(), maxTextLength);
}

TEST_F(TextTest, concatJoinsUpTo32767Bytes) {
  EXPECT_EQ(bytesOf(concat(Text(), textOf("ab"), here)), "ab");
  EXPECT_EQ(bytesOf(concat(textOf("ab"), Text(), here)), "ab");
  EXPECT_EQ(bytesOf(concat(textOf("ab"), textOf("cd"), here)), "abcd");
  EXPECT_EQ(
      HeldText(concat(HeldText(spaces(16384, here)), HeldText(spaces(16383, here)), here)).length(),
      32767);
  const HeldText half = spaces(16384, here);
  EXPECT_FAILS_WITH(15, testSite3, concat(half, half, testSite3));
}

TEST_F(TextTest, concatOfAnIntermediateResultGivesTheSameBytes) {
  // Built left to right as the call line is, across every size of block.
  HeldText joined = textOf("x");
  std::string expected = "x";
  for (int i = 0; i < 300; ++i) {
    const std::string part(static_cast<std::size_t>(i % 7), static_cast<char>('a' + i % 26));
    joined = concat(std::move(joined.text()), textOf(part), here);
    expected += part;
    ASSERT_EQ(bytesOf(joined), expected);
    ASSERT_EQ(storeInUse(), static_cast<std::int32_t>(expected.size()));
  }
  Text literal = Text::literal("lit");
  EXPECT_EQ(bytesOf(concat(std::move(literal), textOf("eral"), here)), "literal");
  HeldText self = textOf("ab");
  self = concat(std::move(self.text()), self, here);
  EXPECT_EQ(bytesOf(self), "abab");
  HeldText big = spaces(16384, here);
  const HeldText more = spaces(16384, here);
  EXPECT_FAILS_WITH(15, testSite3, concat(std::move(big.text()), more, testSite3));
}

TEST_F(TextTest, equalsIsByteExactAndIncludesLength) {
  EXPECT_TRUE(equals(Text(), Text(), here));
  EXPECT_TRUE(equals(Text(), textOf(""), here));
  EXPECT_TRUE(equals(textOf("ab"), textOf("ab"), here));
  EXPECT_FALSE(equals(textOf("ab"), textOf("ab "), here));
  EXPECT_FALSE(equals(textOf("ab"), textOf("aB"), here));
  EXPECT_FALSE(equals(Text(), textOf("a"), here));
  EXPECT_FALSE(equals(HeldText(slice(textOf("abc"), 9, 1, here)), textOf("c"), here));
}

TEST_F(TextTest, assignmentGivesAnIndependentCopy) {
  HeldText a;
  HeldText b = textOf("first");
  assign(a.text(), b, here);
  b = textOf("second");
  EXPECT_EQ(bytesOf(a), "first");
  assign(a.text(), a, here);
  EXPECT_EQ(bytesOf(a), "first");
  assign(a.text(), Text::literal("lit"), here);
  EXPECT_EQ(bytesOf(a), "lit");
}

TEST_F(TextTest, storeFullIsFailure14AndKeepsTheOldValue) {
  const HeldText first = spaces(32767, here);
  const HeldText second = spaces(32767, here);
  EXPECT_EQ(storeInUse(), 65534);
  HeldText keep = textOf("ok");  // 2 bytes: the store is exactly full
  EXPECT_EQ(storeInUse(), storeSize);
  EXPECT_FAILS_WITH(14, testSite2, spaces(1, testSite2));
  EXPECT_FAILS_WITH(14, testSite3, assign(keep.text(), Text::literal("x"), testSite3));
  EXPECT_EQ(bytesOf(keep), "ok");
  // Empty texts take no room, so they can still be made.
  EXPECT_EQ(HeldText(spaces(0, here)).length(), 0);
}

TEST_F(TextTest, literalsAndViewsTakeNoRoom) {
  const Text marker = Text::literal("abc");
  EXPECT_EQ(marker.length(), 3);
  const std::uint8_t buffer[] = {'x', 'y', 'z'};
  const Text view = Text::view(buffer, 2);
  EXPECT_EQ(bytesOf(view), "xy");
  EXPECT_EQ(view.bytes(), buffer);
  EXPECT_EQ(storeInUse(), 0);
  // A copy or a join of a view is a text of its own, in the store.
  HeldText copy;
  assign(copy.text(), view, here);
  EXPECT_NE(copy.bytes(), buffer);
  HeldText joined = Text::view(buffer, 1);
  joined = concat(std::move(joined.text()), view, here);
  EXPECT_EQ(bytesOf(joined), "xxy");
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(storeInUse(), 5);
}

TEST_F(TextTest, storeHasRoomTellsWhatATakeWouldDoAndTakesNothing) {
  const HeldText first = spaces(32767, here);
  const HeldText second = spaces(32767, here);
  EXPECT_TRUE(storeHasRoom(2));
  EXPECT_FALSE(storeHasRoom(3));
  EXPECT_EQ(storeInUse(), 65534);
  const HeldText last = spaces(2, here);
  EXPECT_TRUE(storeHasRoom(0));
  EXPECT_FALSE(storeHasRoom(1));
  EXPECT_FAILS_WITH(14, here, spaces(1, here));
}

}  // namespace

}  // namespace tolvek
