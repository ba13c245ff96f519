// SPDX-License-Identifier: MIT
#include "console/device_failure.h"

#include <gtest/gtest.h>

#include <string>

#include "fake/fake_run.h"
#include "support/expect_failure.h"
#include "support/fixtures.h"
#include "system/error_table.h"

namespace tolvek {

namespace {

// A call during which the device fails with `kind` and that then returns
// `error` (0: the call itself says it succeeded).
int judgeFailingDevice(int kind, int error) {
  // The kind is answered inside the call because checkSystemCall empties the mark before it runs
  // the call; a mark set beforehand would be lost and `error` alone would be judged.
  return checkSystemCall([&] {
    answerDeviceFailure(kind);
    return error;
  });
}

TEST(DeviceFailure, everyKindHasItsCode) {
  // Indexed by kind, 0 to 15. Each kind is looked up directly and then through a call that returns
  // 0, so in the second check the code can come only from the mark.
  const int codes[16] = {70, 57, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51};
  for (int kind = 0; kind < 16; ++kind) {
    EXPECT_EQ(failureCodeForDeviceFailure(kind), codes[kind]) << "kind " << kind;
    EXPECT_EQ(judgeFailingDevice(kind, 0), codes[kind]) << "kind " << kind;
  }
}

TEST(DeviceFailure, theMarkOutranksTheCallsOwnResult) {
  // Reported as successful, or with an error of its own: the mark decides.
  EXPECT_EQ(judgeFailingDevice(2, 0), 71);
  // Without a mark these three errors would give 75, 53 and 51.
  EXPECT_EQ(judgeFailingDevice(0, dos::accessDenied), 70);
  EXPECT_EQ(judgeFailingDevice(11, dos::fileNotFound), 72);
  EXPECT_EQ(judgeFailingDevice(9, dos::unmapped), 27);
}

TEST(DeviceFailure, onlyTheLowestFourBitsOfAKindAreKept) {
  // 0x1C is 28, and its low four bits are 12. In the same way 16 becomes kind 0, 0x22 kind 2 and
  // 0xFF kind 15.
  answerDeviceFailure(0x1C);
  EXPECT_EQ(deviceFailureMark(), 12);
  EXPECT_EQ(judgeFailingDevice(16, 0), 70);
  EXPECT_EQ(judgeFailingDevice(0x22, 0), 71);
  EXPECT_EQ(judgeFailingDevice(0xFF, 0), 51);
}

TEST(DeviceFailure, theMarkIsEmptiedBeforeEveryCall) {
  // A mark that outlived its call would turn the success below, and later the 76, into kind 4's
  // 72.
  answerDeviceFailure(4);
  EXPECT_EQ(checkSystemCall([] { return 0; }), 0);
  // Empty is -1 and not 0, since 0 is itself a kind.
  EXPECT_EQ(deviceFailureMark(), -1);
  answerDeviceFailure(4);
  EXPECT_EQ(checkSystemCall([] { return dos::pathNotFound; }), 76);
}

TEST(DeviceFailure, withoutAMarkTheErrorTableJudges) {
  struct Case {
    int error;
    int code;
  };
  const Case cases[] = {{0, 0},   {2, 53},  {3, 76},  {4, 67},  {5, 75}, {8, 7},
                        {15, 53}, {16, 75}, {17, 74}, {18, 53}, {6, 51}, {dos::unmapped, 51}};
  for (const Case& c : cases) {
    EXPECT_EQ(checkSystemCall([&] { return c.error; }), c.code) << "error " << c.error;
  }
}

class DeviceFailureRunTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetWorld(); }
};

TEST_F(DeviceFailureRunTest, aDeviceFailingDuringASuccessfulOpenEndsTheRunWithoutAQuestion) {
  fake::putFile("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  fake::putFile("s.htm", "line\r\n");
  fake::world().fault.callNumber = 1;  // opening the settings file
  // No DOS error is set beside the kind, so the 71 comes from the mark alone.
  fake::world().fault.deviceKind = 2;
  EXPECT_EQ(fake::runWholeConverter(), 71);
  // The report row and nothing else: no question, no message.
  EXPECT_EQ(fake::stringOf(fake::world().standardError),
            fixtures::failureRows(71, locationNumber(Location::settingsOpen)));
  EXPECT_TRUE(fake::world().standardOutput.empty());
  EXPECT_FALSE(fake::fileExists("R.TXT"));
}

TEST_F(DeviceFailureRunTest, aWriteProtectedReportIs70AtItsCreation) {
  fake::putFile("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  fake::putFile("s.htm", "line\r\n");
  fake::world().fault.callNumber = 6;  // open, read, close, open, read, create
  fake::world().fault.deviceKind = 0;
  // This error alone would give 75; the 70 shows that kind 0 outranks it in a whole run too.
  fake::world().fault.dosError = dos::accessDenied;
  EXPECT_EQ(fake::runWholeConverter(), 70);
  // The list counts from 0, so the sixth call is at 5. This fails if the order of calls changes
  // and the fault lands elsewhere.
  EXPECT_EQ(fake::world().calls.at(5), "create R.TXT");
  EXPECT_EQ(fake::stringOf(fake::world().standardError),
            fixtures::failureRows(70, locationNumber(Location::reportOpen)));
}

}  // namespace

}  // namespace tolvek
