// SPDX-License-Identifier: MIT
#include "text/text_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/failure_testing.h"
#include "text/text.h"

namespace tolvek {

namespace {

struct Block {
  std::uint8_t* bytes;
  std::int32_t length;
  std::uint8_t fill;
};

bool intact(const Block& block) {
  for (std::int32_t i = 0; i < block.length; ++i) {
    if (block.bytes[i] != block.fill) {
      return false;
    }
  }
  return true;
}

// Blocks handed out while others of every size class are given back and
// taken again must never overlap: each keeps the bytes written into it.
TEST(TextBytesTest, reusedBlocksNeverOverlapLiveOnes) {
  const std::int32_t lengths[] = {1,  2,   19,  31,  32,  33,  63,   64,   65,
                                  94, 255, 256, 319, 320, 321, 1000, 32767};
  std::vector<Block> live;
  std::uint8_t fill = 1;
  for (int round = 0; round < 4; ++round) {
    for (const std::int32_t length : lengths) {
      Block block{takeTextBytes(length), length, fill++};
      std::memset(block.bytes, block.fill, static_cast<std::size_t>(length));
      live.push_back(block);
    }
    // Give back every other block, then check the rest after new takes.
    std::vector<Block> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
      if (i % 2 == 0) {
        giveTextBytes(live[i].bytes, live[i].length);
      } else {
        kept.push_back(live[i]);
      }
    }
    live = kept;
    for (const Block& block : live) {
      EXPECT_TRUE(intact(block)) << "length " << block.length;
    }
  }
  for (const Block& block : live) {
    EXPECT_TRUE(intact(block)) << "length " << block.length;
    giveTextBytes(block.bytes, block.length);
  }
}

// The values built on these blocks stay independent through many rounds of
// making and dropping texts of one size class.
TEST(TextBytesTest, textsMadeAfterReleasesHoldTheirOwnBytes) {
  const std::uint8_t a[] = {'a', 'b', 'c'};
  const std::uint8_t x[] = {'x', 'y', 'z'};
  Text first = makeText(a, 3, testSite);
  for (int i = 0; i < 100; ++i) {
    const Text dropped = makeText(x, 3, testSite);
    EXPECT_EQ(std::memcmp(dropped.bytes(), x, 3), 0);
  }
  const Text second = makeText(x, 3, testSite);
  EXPECT_EQ(std::memcmp(first.bytes(), a, 3), 0);
  EXPECT_EQ(std::memcmp(second.bytes(), x, 3), 0);
  EXPECT_NE(first.bytes(), second.bytes());
}

}  // namespace

}  // namespace tolvek
