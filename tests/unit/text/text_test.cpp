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
  // Texts count nothing in the store but the arena's top.
  void TearDown() override { EXPECT_EQ(storeInUse(), arenaInUse()); }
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
    const Text result = slice(textOf(subject), static_cast<std::int16_t>(c.start),
                              static_cast<std::int16_t>(c.count), here);
    ASSERT_EQ(result.length(), c.expectedLength) << c.length << " " << c.start << " " << c.count;
    if (c.expectedLength > 0) {
      EXPECT_EQ(result.at(1), c.expectedFirst);
    }
  }
}

TEST_F(TextTest, sliceAndLeftPartRefuseBadArguments) {
  const Text t = textOf("abc");
  EXPECT_FAILS_WITH(5, here, slice(t, 0, 1, here));
  EXPECT_FAILS_WITH(5, here, slice(t, 1, -1, here));
  EXPECT_FAILS_WITH(5, here, slice(t, -5, -1, here));
  EXPECT_FAILS_WITH(5, testSite2, leftPart(t, -1, testSite2));
  EXPECT_FAILS_WITH(5, here, spaces(-1, here));
}

TEST_F(TextTest, leftPartTakesAtMostCount) {
  const std::string twenty(20, 'x');
  EXPECT_EQ(bytesOf(leftPart(textOf(twenty), 46, here)), twenty);
  EXPECT_EQ(leftPart(textOf(twenty), 0, here).length(), 0);
  EXPECT_EQ(bytesOf(leftPart(textOf("abcdef"), 2, here)), "ab");
}

TEST_F(TextTest, spacesAreBlanks) {
  EXPECT_EQ(spaces(0, here).length(), 0);
  EXPECT_EQ(bytesOf(spaces(59, here)), std::string(59, ' '));
  EXPECT_EQ(spaces(maxTextLength, here).length(), maxTextLength);
}

TEST_F(TextTest, concatJoinsUpTo32767Bytes) {
  EXPECT_EQ(bytesOf(concat(Text(), textOf("ab"), here)), "ab");
  EXPECT_EQ(bytesOf(concat(textOf("ab"), Text(), here)), "ab");
  EXPECT_EQ(bytesOf(concat(textOf("ab"), textOf("cd"), here)), "abcd");
  rewindArena(ArenaMark{0});
  EXPECT_EQ(concat(spaces(16384, here), spaces(16383, here), here).length(), 32767);
  rewindArena(ArenaMark{0});
  const Text half = spaces(16384, here);
  EXPECT_FAILS_WITH(15, testSite3, concat(half, half, testSite3));
}

TEST_F(TextTest, aJoinBuiltLeftToRightGivesTheSameBytes) {
  // As the page line is built: each partial result is a text of its own,
  // left where it is while the next is made.
  Text joined = textOf("x");
  std::string expected = "x";
  for (int i = 0; i < 100; ++i) {
    const std::string part(static_cast<std::size_t>(i % 7), static_cast<char>('a' + i % 26));
    joined = concat(joined, textOf(part), here);
    expected += part;
    ASSERT_EQ(bytesOf(joined), expected);
  }
  EXPECT_EQ(bytesOf(concat(Text::literal("lit"), textOf("eral"), here)), "literal");
  const Text self = textOf("ab");
  EXPECT_EQ(bytesOf(concat(self, self, here)), "abab");
  EXPECT_EQ(bytesOf(self), "ab");
}

TEST_F(TextTest, equalsIsByteExactAndIncludesLength) {
  EXPECT_TRUE(equals(Text(), Text(), here));
  EXPECT_TRUE(equals(Text(), textOf(""), here));
  EXPECT_TRUE(equals(textOf("ab"), textOf("ab"), here));
  EXPECT_FALSE(equals(textOf("ab"), textOf("ab "), here));
  EXPECT_FALSE(equals(textOf("ab"), textOf("aB"), here));
  EXPECT_FALSE(equals(Text(), textOf("a"), here));
  EXPECT_FALSE(equals(slice(textOf("abc"), 9, 1, here), textOf("c"), here));
}

// What each new text takes at the arena's top: its length, nothing for an
// empty one, a literal or a view.
struct TakeCase {
  const char* what;
  Text (*make)(const Text& sample);
  std::int32_t taken;
};

const std::uint8_t viewBytes[] = {'x', 'y', 'z'};

const TakeCase takeCases[] = {
    {"makeText", [](const Text& t) { return makeText(t.bytes(), t.length(), here); }, 6},
    {"slice", [](const Text& t) { return slice(t, 2, 3, here); }, 3},
    {"clipped slice", [](const Text& t) { return slice(t, 5, 9, here); }, 2},
    {"empty slice", [](const Text& t) { return slice(t, 9, 1, here); }, 0},
    {"leftPart", [](const Text& t) { return leftPart(t, 4, here); }, 4},
    {"spaces", [](const Text&) { return spaces(59, here); }, 59},
    {"no spaces", [](const Text&) { return spaces(0, here); }, 0},
    {"concat", [](const Text& t) { return concat(t, t, here); }, 12},
    {"literal", [](const Text&) { return Text::literal("abc"); }, 0},
    {"view", [](const Text&) { return Text::view(viewBytes, 2); }, 0},
};

TEST_F(TextTest, eachNewTextTakesItsLengthAtTheArenasTopUntilTheRewind) {
  const Text sample = textOf("abcdef");
  const ArenaMark mark = arenaMark();
  for (const TakeCase& c : takeCases) {
    const std::int32_t before = arenaInUse();
    const Text made = c.make(sample);
    EXPECT_EQ(arenaInUse() - before, c.taken) << c.what;
    if (c.taken > 0) {
      EXPECT_EQ(made.bytes(), sample.bytes() + before) << c.what;
    }
  }
  EXPECT_EQ(bytesOf(sample), "abcdef");
  rewindArena(mark);
  EXPECT_EQ(arenaInUse(), 6);
  // The next text lies where the dropped ones did.
  EXPECT_EQ(textOf("g").bytes(), sample.bytes() + 6);
}

TEST_F(TextTest, storeFullIsFailure14AndTakesNothing) {
  EXPECT_EQ(spaces(32767, here).length() + spaces(32767, here).length(), 65534);
  EXPECT_EQ(storeInUse(), 65534);
  const Text keep = textOf("ok");  // 2 bytes: the store is exactly full
  EXPECT_EQ(storeInUse(), storeSize);
  EXPECT_FAILS_WITH(14, testSite2, spaces(1, testSite2));
  EXPECT_FAILS_WITH(14, testSite3, concat(keep, Text::literal("x"), testSite3));
  EXPECT_EQ(storeInUse(), storeSize);
  EXPECT_EQ(bytesOf(keep), "ok");
  // Empty texts take no room, so they can still be made.
  EXPECT_EQ(spaces(0, here).length(), 0);
  // Counted bytes share the budget: a slot's or a held text's room is the
  // arena's less.
  rewindArena(ArenaMark{0});
  storeTake(storeSize - 1, here);
  EXPECT_EQ(textOf("a").length(), 1);
  EXPECT_FAILS_WITH(14, testSite2, spaces(1, testSite2));
  storeGive(storeSize - 1);
}

TEST_F(TextTest, literalsAndViewsAreTheCallersBytes) {
  const Text view = Text::view(viewBytes, 2);
  EXPECT_EQ(bytesOf(view), "xy");
  EXPECT_EQ(view.bytes(), viewBytes);
  EXPECT_EQ(storeInUse(), 0);
  // A copy or a join of a view is a text of its own, at the arena's top.
  const Text copy = makeText(view.bytes(), view.length(), here);
  EXPECT_NE(copy.bytes(), viewBytes);
  EXPECT_EQ(bytesOf(concat(Text::view(viewBytes, 1), view, here)), "xxy");
  EXPECT_EQ(storeInUse(), 5);
}

}  // namespace

}  // namespace tolvek
