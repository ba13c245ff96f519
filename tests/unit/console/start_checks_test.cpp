// SPDX-License-Identifier: MIT
#include "console/start_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "fake/fake_run.h"

namespace tolvek {

namespace {

struct RefusalCase {
  int majorVersion;
  bool memoryAvailable;
  const char* message;  // nullptr: the run goes ahead
};

TEST(StartChecks, refusalsGoToStandardOutputAloneWithStatusOne) {
  const RefusalCase cases[] = {
      {1, true, "Requires DOS #2.XX/3.XX"},           {0, true, "Requires DOS #2.XX/3.XX"},
      {1, false, "Requires DOS #2.XX/3.XX"},  // the version is checked first
      {5, false, "Program too big to fit in memory"}, {2, true, nullptr},
  };
  for (const RefusalCase& c : cases) {
    fake::resetWorld();
    fake::world().hasDisplay = true;
    fake::world().majorVersion = c.majorVersion;
    fake::world().memoryAvailable = c.memoryAvailable;
    const int status = fake::runWholeConverter();
    const std::string shown = fake::stringOf(fake::world().standardOutput);
    if (c.message == nullptr) {
      // Past the checks: the run starts, clears the console and finds no settings.
      EXPECT_EQ(status, 53);
      EXPECT_EQ(shown, "");
      continue;
    }
    EXPECT_EQ(status, 1) << c.message;
    EXPECT_EQ(shown, c.message);  // its bytes, no line end
    // Nothing else: the console untouched, no file service asked.
    EXPECT_TRUE(fake::world().calls.empty()) << c.message;
    EXPECT_TRUE(fake::world().standardError.empty()) << c.message;
  }
}

}  // namespace

}  // namespace tolvek
