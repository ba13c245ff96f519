// SPDX-License-Identifier: MIT
// Runs a piece of converter code that must end the run through failRun and
// tells which code and location the failure report named.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/console_testing.h"
#include "fake/fake_os.h"
#include "fake/fake_run.h"
#include "support/fixtures.h"

namespace tolvek {

namespace testing_support {

// Runs `body` as a run inside the process: the exit status its end asked
// for, or -1 when the code returned without ending the run. The body's own
// objects must need no destruction (texts, plain records): the run's end
// jumps over its frame.
template <typename Body>
int exitStatusOf(Body body) {
  static Body* running = nullptr;
  running = &body;
  return fake::exitStatusOfPiece([] { (*running)(); });
}

}  // namespace testing_support

// Expects `statement` to end the run with failure `code` at `where`.
#define EXPECT_FAILS_WITH(code, where, statement)                          \
  do {                                                                     \
    fake::world().standardError.clear();                                   \
    detachConsole(nullptr);                                                \
    const int status_ = testing_support::exitStatusOf([&] { statement; }); \
    EXPECT_EQ(status_, (code));                                            \
    EXPECT_EQ(fake::stringOf(fake::world().standardError),                 \
              fixtures::failureRows((code), locationNumber(where)));       \
  } while (false)

}  // namespace tolvek
