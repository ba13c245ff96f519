// SPDX-License-Identifier: MIT
// A statement's run inside the process on the fake backend: it starts
// afresh after a failing one, gives its failure as data, opens nothing when
// the system cannot run the converter, and refuses a run inside a run.
#include "run/statement_run.h"

#include <gtest/gtest.h>

#include <string>

#include "control/run_frame.h"
#include "failure/locations.h"
#include "fake/fake_run.h"
#include "support/examples.h"

namespace tolvek {
namespace {

using fixtures::example;

// A run inside the process after one that failed starts as a fresh
// process does: the failing run's report row is its own, and the next
// run's report is the whole one.
TEST(StatementRunInProcess, aRunAfterAFailingOneStartsAfresh) {
  fake::resetWorld();
  fake::putFile("good.htm", example("statement.htm"));
  fake::putFile("missing.txt", "old report\r\n");
  const RunResult failed = runStatement("missing.htm", "missing.txt");
  EXPECT_EQ(failed.exitStatus, 53);
  EXPECT_EQ(failed.failureLocation, locationNumber(Location::statementOpen));
  EXPECT_EQ(std::string(failed.consoleText.begin(), failed.consoleText.end()),
            "Error 53  at pgm-ctr: 20 \n");
  EXPECT_EQ(fake::fileContent("missing.txt"), "old report\r\n");
  const RunResult done = runStatement("good.htm", "good.txt");
  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(done.failureLocation, -1);
  EXPECT_TRUE(done.consoleText.empty());
  EXPECT_EQ(fake::fileContent("good.txt"), example("expected.txt"));
  // No name of the private run is left standing for the real files.
  EXPECT_FALSE(fake::fileExists("STATEMENT.HTM"));
  EXPECT_FALSE(fake::fileExists("REPORT.TXT"));
}

#ifndef _WIN32
void runInsideARun() {
  runWithinProcess(+[] {});
}

// A run inside a run is refused at once, not left to a comment.
TEST(StatementRunInProcessDeathTest, aRunInsideARunIsRefused) {
  EXPECT_DEATH(runWithinProcess(runInsideARun), "a run inside a run");
}
#endif

TEST(StatementRunInProcess, aSystemThatCannotRunTheConverterOpensNothing) {
  fake::resetWorld();
  fake::world().memoryAvailable = false;
  fake::putFile("good.htm", example("statement.htm"));
  const RunResult run = runStatement("good.htm", "good.txt");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.refusal, "Program too big to fit in memory");
  EXPECT_FALSE(fake::fileExists("good.txt"));
}

}  // namespace
}  // namespace tolvek
