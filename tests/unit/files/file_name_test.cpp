// SPDX-License-Identifier: MIT
#include "files/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "fake/fake_run.h"
#include "support/expect_failure.h"
#include "support/failure_testing.h"
#include "support/text_of.h"

namespace tolvek {

namespace {

struct NameCase {
  std::string name;
  std::string path;
  os::Device device;
};

TEST(FileNameRule, raisesLettersAndKeepsEverythingElse) {
  fake::resetWorld();
  const NameCase cases[] = {
      {"report.txt", "REPORT.TXT", os::Device::none},
      {" a.htm ", " A.HTM ", os::Device::none},
      {"\tx\xE0y.htm\n", "\tX\xE0Y.HTM\n", os::Device::none},  // Cyrillic a is not raised
      {std::string("ab\0cd", 5), "AB", os::Device::none},      // a NUL ends the name
      {"kybd:", "KYBD:", os::Device::keyboard},
      {"Scrn:anything", "SCRN:ANYTHING", os::Device::screen},
      {"nUlL:", "NULL:", os::Device::null},
      {"lpt1:", "LPT1:", os::Device::printer1},
      {"LPT2:", "LPT2:", os::Device::printer2},
      {"lpt3:x", "LPT3:X", os::Device::printer3},
      {"com1:9600,n,8,1", "COM1:9600,N,8,1", os::Device::serial1},
      {"COM2:", "COM2:", os::Device::serial2},
      {"lpt4:", "LPT4:", os::Device::none},
      {"NULL", "NULL", os::Device::none},
      {" NULL:", " NULL:", os::Device::none},
  };
  for (const NameCase& c : cases) {
    const PreparedName prepared = prepareFileName(textOf(c.name), here);
    EXPECT_EQ(std::string(prepared.path), c.path) << c.name;
    EXPECT_EQ(prepared.device, c.device) << c.name;
  }
}

TEST(FileNameRule, usesAtMost255Bytes) {
  fake::resetWorld();
  const PreparedName prepared = prepareFileName(textOf(std::string(300, 'a')), here);
  EXPECT_EQ(std::string(prepared.path), std::string(255, 'A'));
}

TEST(FileNameRule, emptyNameIsFailure64) {
  fake::resetWorld();
  EXPECT_FAILS_WITH(64, testSite2, prepareFileName(Text(), testSite2));
}

}  // namespace

}  // namespace tolvek
