// SPDX-License-Identifier: MIT
// The command line of the real binary: --help and --version alone are
// answered on standard output, every other argument list is refused on
// standard error with status 2, and none of them reads the settings file,
// converts or touches any file of the folder.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"

namespace {

using e2e::example;

using e2e::RunResult;
using e2e::ScratchFolder;

const char refusal[] =
    "tolvek_m: takes no arguments; it reads tolvek_m.ini in the current folder"
    " (see tolvek_m --help)\n";

// A folder a clerk would run in: the example's settings file and statement,
// yesterday's report, and another month's statement, the kind of name typed
// out of habit.
void fillClerksFolder(const ScratchFolder& folder) {
  folder.write("tolvek_m.ini", example("tolvek_m.ini"));
  folder.write("statement.htm", example("statement.htm"));
  folder.write("REPORT.TXT", "yesterday's report\r\n");
  folder.write("january.htm", example("statement.htm"));
}

RunResult runIn(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
  return e2e::runConverterWithArguments(folder.path(), arguments);
}

void expectUsage(const RunResult& result) {
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  const std::string& usage = result.standardOutput;
  EXPECT_EQ(usage.rfind("Usage: tolvek_m\n", 0), 0u) << usage;
  for (const char* part : {"tolvek_m --help | --version", "tolvek_m.ini", "Exit status", "  2 ",
                           "man tolvek_m", "README.txt"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << "the usage lacks \"" << part << "\"";
  }
}

TEST(Arguments, helpShowsTheUsageAndTouchesNothing) {
  ScratchFolder folder;
  fillClerksFolder(folder);
  const e2e::Snapshot before = e2e::snapshotOf(folder);
  expectUsage(runIn(folder, {"--help"}));
  e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "");
}

TEST(Arguments, helpInAnEmptyFolderShowsTheUsageAndCreatesNothing) {
  ScratchFolder folder;
  expectUsage(runIn(folder, {"--help"}));
  EXPECT_TRUE(e2e::snapshotOf(folder).empty());
}

TEST(Arguments, versionShowsTheVersionAndTheLicenceAndTouchesNothing) {
  ScratchFolder folder;
  fillClerksFolder(folder);
  const e2e::Snapshot before = e2e::snapshotOf(folder);
  const RunResult result = runIn(folder, {"--version"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  const std::regex versionText(
      "tolvek_m [0-9]+\\.[0-9]+\\.[0-9]+\n"
      "Copyright \\(c\\) [0-9]{4} The tolvek_m authors; released under the MIT License\\.\n");
  EXPECT_TRUE(std::regex_match(result.standardOutput, versionText)) << result.standardOutput;
  e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "");
}

TEST(Arguments, anyOtherArgumentIsRefusedWithStatus2AndTouchesNothing) {
  const std::vector<std::vector<std::string>> refused = {
      {"january.htm"},             // a statement's name, typed out of habit
      {"january.htm", "jan.txt"},  // a statement and a report
      {"--help", "--version"},     // two answers at once
      {"--help", "january.htm"},   // an answer with something more
      {"--version", "--version"},
      {"-h"},
      {"--HELP"},
      {"--version=1"},
      {"/?"},
      {""},
  };
  for (const std::vector<std::string>& arguments : refused) {
    SCOPED_TRACE("arguments: " + ::testing::PrintToString(arguments));
    ScratchFolder folder;
    fillClerksFolder(folder);
    const e2e::Snapshot before = e2e::snapshotOf(folder);
    const RunResult result = runIn(folder, arguments);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, refusal);
    e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "");
  }
}

}  // namespace
