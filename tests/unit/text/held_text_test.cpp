// SPDX-License-Identifier: MIT
#include "text/held_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fake/fake_run.h"
#include "support/expect_failure.h"
#include "support/text_of.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {

// Checks that a held text owns its bytes: it outlives a rewind of the arena its source came from,
// and the store counts exactly its length. Each test begins with resetWorld, and the counting test
// repeats it for each row, because the expected store counts assume nothing else is in use. The
// failure checks run a refused assignment, then confirm that the earlier text is still held.
class HeldTextTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetWorld(); }
};

TEST_F(HeldTextTest, assignmentKeepsAnIndependentCopyPastTheRewind) {
  HeldText<8> held;
  const ArenaMark mark = arenaMark();
  const Text first = textOf("first");
  assign(held, first, here);
  rewindArena(mark);
  (void)textOf("other");  // over the dropped bytes of "first"
  EXPECT_EQ(bytesOf(held), "first");
  EXPECT_NE(held.text().bytes(), first.bytes());
  // The source here is the holder's own bytes, so an assignment must cope with source and
  // destination being the same.
  assign(held, held.text(), here);
  EXPECT_EQ(bytesOf(held), "first");
  // Positions count from 1: three bytes of "first" from position 2 are "irs".
  assign(held, slice(held.text(), 2, 3, here), here);
  EXPECT_EQ(bytesOf(held), "irs");
  assign(held, Text::literal("12345678"), here);
  EXPECT_EQ(bytesOf(held), "12345678");
}

// The store counts a held text's length: each assignment takes the new
// length, then gives the old one back.
struct CountCase {
  std::string before;
  std::string after;
  std::int32_t room;  // free bytes the assignment finds
  bool fits;
};

TEST_F(HeldTextTest, assignmentTakesTheNewLengthBeforeGivingTheOldBack) {
  const CountCase cases[] = {
      {"", "abc", 3, true},     {"", "abc", 2, false},   {"abcd", "ab", 2, true},
      {"abcd", "ab", 1, false}, {"ab", "abcd", 4, true}, {"ab", "abcd", 3, false},
      {"abc", "", 0, true},     {"abc", "xyz", 3, true}, {"abc", "xyz", 2, false},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.before + " -> " + c.after + ", room " + std::to_string(c.room));
    fake::resetWorld();
    HeldText<8> held;
    assign(held,
           Text::view(reinterpret_cast<const std::uint8_t*>(c.before.data()),
                      static_cast<std::int16_t>(c.before.size())),
           here);
    // Leaves exactly c.room bytes free on top of the text already held. For "abcd" to "ab" with
    // room 1, the new 2 bytes don't fit, although giving back the old 4 first would have made
    // space.
    const std::int32_t filler = storeSize - storeInUse() - c.room;
    storeTake(filler, here);
    const Text value = Text::view(reinterpret_cast<const std::uint8_t*>(c.after.data()),
                                  static_cast<std::int16_t>(c.after.size()));
    if (c.fits) {
      assign(held, value, here);
      EXPECT_EQ(bytesOf(held), c.after);
    } else {
      EXPECT_FAILS_WITH(14, testSite2, assign(held, value, testSite2));
      EXPECT_EQ(bytesOf(held), c.before);
    }
    // With the filler gone, only the held text's length remains counted.
    storeGive(filler);
    EXPECT_EQ(storeInUse(), static_cast<std::int32_t>((c.fits ? c.after : c.before).size()));
  }
}

TEST_F(HeldTextTest, aTextLongerThanTheHolderFailsWith15) {
  HeldText<4> held;
  assign(held, Text::literal("abcd"), here);
  EXPECT_FAILS_WITH(15, testSite2, assign(held, Text::literal("abcde"), testSite2));
  EXPECT_EQ(bytesOf(held), "abcd");
  EXPECT_EQ(storeInUse(), 4);
}

}  // namespace

}  // namespace tolvek
