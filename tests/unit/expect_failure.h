// Runs a piece of converter code that must end the run through failRun and
// tells which code and location the failure report named.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/console_testing.h"
#include "console/failure_report.h"
#include "fake/fake_os.h"

namespace tolvek {

namespace testing_support {

// The exit status, or -1 when the code returned without ending the process.
template <typename Body>
int exitStatusOf(Body body) {
  try {
    body();
  } catch (const fake::ProcessExit& exit) {
    return exit.status;
  }
  return -1;
}

// What standard error shows for a failure report on a fresh console: the
// blank first row, then the report row.
inline std::string reportRows(int code, int location) {
  std::uint8_t bytes[maxFailureReportLength];
  const int length = formatFailureReport(code, location, bytes);
  return "\n" + std::string(bytes, bytes + length) + "\n";
}

}  // namespace testing_support

// Expects `statement` to end the run with failure `code` at `where`.
#define EXPECT_FAILS_WITH(code, where, statement)                          \
  do {                                                                     \
    fake::world().standardError.clear();                                   \
    resetConsoleForTest();                                                 \
    const int status_ = testing_support::exitStatusOf([&] { statement; }); \
    EXPECT_EQ(status_, (code));                                            \
    EXPECT_EQ(fake::stringOf(fake::world().standardError),                 \
              testing_support::reportRows((code), locationNumber(where))); \
  } while (false)

}  // namespace tolvek
