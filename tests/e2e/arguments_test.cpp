// SPDX-License-Identifier: MIT
// The command line of the real binary: --help and --version alone are
// answered on standard output; a statement named converts it beside itself;
// an unknown option, an answer with something more, and a name that is
// neither a folder nor a statement (*.htm) are refused on standard error
// with status 2, before anything is read or written, and none of these runs
// reads the settings file or touches any other file of the folder.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"

namespace {

using e2e::example;

using e2e::runIn;
using e2e::RunResult;
using e2e::ScratchFolder;

// A folder a clerk would run in: the example's settings file and statement,
// yesterday's report, and another month's statement, the kind of name typed
// out of habit.
void fillClerksFolder(const ScratchFolder& folder) {
  e2e::writeExampleRun(folder);
  folder.write("REPORT.TXT", "yesterday's report\r\n");
  folder.write("january.htm", example("statement.htm"));
}

void expectUsage(const RunResult& result) {
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  const std::string& usage = result.standardOutput;
  EXPECT_EQ(usage.rfind("Usage: tolvek_m [-r] [--] STATEMENT.htm... | FOLDER...\n", 0), 0u)
      << usage;
  for (const char* part : {"tolvek_m --help | --version", "tolvek_m.ini", "Exit status", "  2 ",
                           "replaced", "man tolvek_m", "README.txt"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << "the usage lacks \"" << part << "\"";
  }
  // The new use first, the settings-file run second.
  EXPECT_LT(usage.find("january.htm -> january.txt"), usage.find("With no arguments"));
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

// A statement's name typed out of habit converts that statement, beside it,
// and nothing the settings file names.
TEST(Arguments, aStatementNamedIsConvertedBesideItAndTheSettingsFileIsLeftAlone) {
  ScratchFolder folder;
  fillClerksFolder(folder);
  const e2e::Snapshot before = e2e::snapshotOf(folder);
  const RunResult result = runIn(folder, {"january.htm"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "january.htm: done\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(folder.read("january.txt"), example("expected.txt"));
  e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "january.txt");
}

// Status 2 is left for a command line with an option the mode does not know
// (or an answer asked beside something more), and for one where no name is
// a statement or a folder: nothing is converted then. A name that is no
// statement or leads nowhere gets its own line on standard output.
TEST(Arguments, refusedCommandLinesEndWithStatus2AndTouchNothing) {
  const struct {
    std::vector<std::string> arguments;
    std::string lines;    // standard output
    std::string refusal;  // standard error
  } refused[] = {
      // Two answers at once, or an answer with something more.
      {{"--help", "--version"},
       "",
       "tolvek_m: --help takes no other arguments (see tolvek_m --help)\n"
       "tolvek_m: --version takes no other arguments (see tolvek_m --help)\n"},
      {{"--help", "january.htm"},
       "",
       "tolvek_m: --help takes no other arguments (see tolvek_m --help)\n"},
      {{"--version", "--version"},
       "",
       "tolvek_m: --version takes no other arguments (see tolvek_m --help)\n"
       "tolvek_m: --version takes no other arguments (see tolvek_m --help)\n"},
      {{"-h"}, "", "tolvek_m: unknown option -h (see tolvek_m --help)\n"},
      {{"--HELP"}, "", "tolvek_m: unknown option --HELP (see tolvek_m --help)\n"},
      {{"--version=1"}, "", "tolvek_m: unknown option --version=1 (see tolvek_m --help)\n"},
      // No name that is a statement or a folder: each is said, as typed
      // when it leads nowhere.
      {{"/?"}, "/?: not found\n", ""},
      {{""}, ": not found\n", ""},
      {{"jan.txt", "REPORT.TXT"},
       "jan.txt: not found\nREPORT.TXT: skipped: not a statement (.htm, .html)\n",
       ""},
      {{"tolvek_m.ini"}, "tolvek_m.ini: skipped: not a statement (.htm, .html)\n", ""},
      // "--" and nothing after it names nothing; it is no settings-file run.
      {{"--"},
       "",
       "tolvek_m: -- names no statement or folder (with no argument at all, the run reads "
       "tolvek_m.ini)\n"},
      // An unknown option stops the statements named beside it too.
      {{"january.htm", "--all"}, "", "tolvek_m: unknown option --all (see tolvek_m --help)\n"},
  };
  for (const auto& [arguments, lines, refusal] : refused) {
    SCOPED_TRACE("arguments: " + ::testing::PrintToString(arguments));
    ScratchFolder folder;
    fillClerksFolder(folder);
    const e2e::Snapshot before = e2e::snapshotOf(folder);
    const RunResult result = runIn(folder, arguments);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.standardOutput, lines);
    EXPECT_EQ(result.standardError, refusal);
    e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "");
  }
}

// A selection never fails whole (Ctrl+A in a folder that still holds last
// month's reports, then Send to): a name that is no statement is skipped
// and does not count against the status; one that leads nowhere is not
// found, and counts as a statement not done, so that a typo in a script is
// no success. The statements are converted all the same.
TEST(Arguments, aSelectionNeverFailsWhole) {
  const struct {
    std::vector<std::string> arguments;
    std::string lines;
    int status;
  } cases[] = {
      {{"january.htm", "REPORT.TXT"},
       "REPORT.TXT: skipped: not a statement (.htm, .html)\njanuary.htm: done\n",
       0},
      {{"REPORT.TXT", "tolvek_m.ini", "january.htm"},
       "REPORT.TXT: skipped: not a statement (.htm, .html)\n"
       "tolvek_m.ini: skipped: not a statement (.htm, .html)\njanuary.htm: done\n",
       0},
      {{"january.htm", "jan.htm"}, "jan.htm: not found\njanuary.htm: done\n", 1},
      {{"january.htm", "jan.txt"}, "jan.txt: not found\njanuary.htm: done\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("arguments: " + ::testing::PrintToString(c.arguments));
    ScratchFolder folder;
    fillClerksFolder(folder);
    const e2e::Snapshot before = e2e::snapshotOf(folder);
    const RunResult result = runIn(folder, c.arguments);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.standardOutput, c.lines);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(folder.read("january.txt"), example("expected.txt"));
    e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "january.txt");
  }
}

// Each outcome line names the statement by its own name when no other of the
// run's statements has it, else by the path as given.
TEST(Arguments, outcomeLinesNameAStatementByItsOwnNameWhenNoOtherHasIt) {
  ScratchFolder folder;
  ::mkdir(folder.file("jan").c_str(), 0755);
  ::mkdir(folder.file("feb").c_str(), 0755);
  folder.write("jan/anna.htm", example("statement.htm"));
  folder.write("feb/anna.htm", example("statement.htm"));
  folder.write("feb/boris.htm", example("statement.htm"));
  const RunResult both = runIn(folder, {"jan", "feb"});
  EXPECT_EQ(both.exitStatus, 0);
  // A folder's statement has the path of the folder and its name, joined as
  // the host joins them, its backslash shown as it is.
  const std::string separator = e2e::binaryIsWindows() ? "\\" : "/";
  EXPECT_EQ(both.standardOutput, "jan" + separator + "anna.htm: done\nfeb" + separator +
                                     "anna.htm: done\nboris.htm: done\n");
  const RunResult whole = runIn(folder, {folder.file("feb/boris.htm")});
  EXPECT_EQ(whole.standardOutput, "boris.htm: done\n");
}

// After "--" every argument is a name, one beginning with "-" too.
TEST(Arguments, aDoubleDashEndsTheOptions) {
  ScratchFolder folder;
  folder.write("-march.htm", example("statement.htm"));
  folder.write("--help.htm", example("statement.htm"));
  const RunResult result = runIn(folder, {"--", "-march.htm", "--help.htm"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "-march.htm: done\n--help.htm: done\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(folder.read("-march.txt"), example("expected.txt"));
  EXPECT_EQ(folder.read("--help.txt"), example("expected.txt"));
  const RunResult refused = runIn(folder, {"-march.htm"});
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.standardError, "tolvek_m: unknown option -march.htm (see tolvek_m --help)\n");
}

}  // namespace
