// SPDX-License-Identifier: MIT
// The files the statement mode names through aliases (its statement and the
// draft of its report) keep the contract of every file: the bytes written in
// any pieces are the bytes read back, in full blocks but the last, and a
// file created over one that holds bytes starts empty. A backend may read
// and write them in blocks of its own; the converter cannot tell.
#include <gtest/gtest.h>

#include <string>

#include "contract_world.h"
#include "system/file_alias.h"
#include "system/os.h"

namespace tolvek {
namespace {

constexpr int block = 128;

class AliasedFiles : public ::testing::Test {
 protected:
  void SetUp() override { contract::reset(); }
  void TearDown() override {
    os::setFileAliases(nullptr, 0);
    contract::clear();
  }
};

// Every byte value, line ends and 1Ah among them.
std::string varied(int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) {
    bytes.push_back(static_cast<char>((i * 7 + 3) % 256));
  }
  return bytes;
}

void useAliases() {
  const os::FileAlias aliases[] = {{"STATEMENT.HTM", "statement.htm"}, {"REPORT.TXT", "draft.txt"}};
  os::setFileAliases(aliases, 2);
}

// Bigger than any block a backend keeps, and no multiple of a block.
const std::string manyBytes = varied(300'001);

TEST_F(AliasedFiles, whatIsWrittenInAnyPiecesIsReadBackInBlocks) {
  useAliases();
  os::Handle handle = 0;
  ASSERT_EQ(os::createFile("REPORT.TXT", &handle), 0);
  // Pieces of 1 to 255 bytes, as report lines and their line ends are.
  std::size_t at = 0;
  for (int piece = 1; at < manyBytes.size(); piece = piece % 255 + 1) {
    const int count = static_cast<int>(std::min<std::size_t>(piece, manyBytes.size() - at));
    int accepted = -1;
    ASSERT_EQ(os::writeFile(handle, reinterpret_cast<const std::uint8_t*>(manyBytes.data() + at),
                            count, &accepted),
              0);
    ASSERT_EQ(accepted, count);
    at += static_cast<std::size_t>(count);
  }
  ASSERT_EQ(os::closeFile(handle), 0);
  EXPECT_EQ(contract::bytesOf("draft.txt"), manyBytes);

  contract::makeFile("statement.htm", manyBytes);
  ASSERT_EQ(os::openFile("STATEMENT.HTM", &handle), 0);
  std::string read;
  std::uint8_t buffer[block];
  int delivered = block;
  while (delivered == block) {
    ASSERT_EQ(os::readFile(handle, buffer, block, &delivered), 0);
    read.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(delivered));
  }
  EXPECT_EQ(delivered, static_cast<int>(manyBytes.size() % block));
  ASSERT_EQ(os::readFile(handle, buffer, block, &delivered), 0);
  EXPECT_EQ(delivered, 0) << "a read past the end";
  ASSERT_EQ(os::closeFile(handle), 0);
  EXPECT_EQ(read, manyBytes);
}

TEST_F(AliasedFiles, aFileCreatedOverOneWithBytesStartsEmpty) {
  useAliases();
  contract::makeFile("draft.txt", "old bytes that must go\r\n");
  os::Handle handle = 0;
  ASSERT_EQ(os::createFile("REPORT.TXT", &handle), 0);
  int accepted = -1;
  ASSERT_EQ(os::writeFile(handle, reinterpret_cast<const std::uint8_t*>("new"), 3, &accepted), 0);
  ASSERT_EQ(os::closeFile(handle), 0);
  EXPECT_EQ(contract::bytesOf("draft.txt"), "new");
}

}  // namespace
}  // namespace tolvek
