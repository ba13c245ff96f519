// SPDX-License-Identifier: MIT
// An open during which a device fails, but which the system then reports as
// successful, fails with the device-failure code and still hands the system
// its handle back before the run ends.
#include <gtest/gtest.h>

#include <string>

#include "fake/fake_run.h"
#include "fake/fault_sweep.h"
#include "support/fixtures.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {

struct OpenCase {
  const char* what;
  int callNumber;  // 1 settings open, 4 statement open, 6 report create
  int deviceKind;
  int code;
  Location where;
  int namesRoom;  // the settings scan's names, which the run's end leaves held
};

TEST(FaultOpen, aDeviceFailureDuringASuccessfulOpenClosesTheHandle) {
  const OpenCase cases[] = {
      {"settings", 1, 2, 71, Location::settingsOpen, 0},
      {"statement", 4, 12, 57, Location::statementOpen, 10},
      {"report", 6, 0, 70, Location::reportOpen, 10},
  };
  for (const OpenCase& c : cases) {
    fake::resetWorld();
    fake::putFile("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
    fake::putFile("s.htm", "one line\r\n");
    fake::world().fault = fake::Fault{c.callNumber, 0, c.deviceKind, -1};
    EXPECT_EQ(fake::runWholeConverter(), c.code) << c.what;
    EXPECT_EQ(fake::stringOf(fake::world().standardError),
              fixtures::failureRows(c.code, locationNumber(c.where)))
        << c.what;
    EXPECT_EQ(fake::world().openHandles, 0) << c.what;
    // The failed open's slot gave its room back.
    EXPECT_EQ(storeInUse(), c.namesRoom) << c.what;
    ASSERT_GE(fake::world().fileCallLog.size(), static_cast<std::size_t>(c.callNumber + 1));
    EXPECT_EQ(fake::world().fileCallLog[static_cast<std::size_t>(c.callNumber)], "close")
        << c.what << ": the handle goes back right after the failed open";
  }
}

}  // namespace

}  // namespace tolvek
