// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_binary.h"
#include "failure/locations.h"

namespace {

using e2e::Location;
using e2e::RunResult;
using e2e::ScratchFolder;

using e2e::failureRows;

using Files = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// What a case puts in the folder besides its files.
enum class Extra { none, readOnlyReport, folderAsReport };

// A run from the settings file: the folder it starts in, how it ends (code
// 0, or a failure report at `where`), and the folder it leaves.
struct RunCase {
  const char* name;
  Files files;
  Extra extra;
  int code;
  Location where;
  Files filesAfter;  // each with these bytes
  Names present;
  Names absent;
};

void PrintTo(const RunCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string settings = "tolvek_m.ini";
const Location none = Location::settingsOpen;  // unused where code is 0

const RunCase cases[] = {
    {"normalRunCreatesTheReport",
     {{settings, "statement.htm\r\nreport.txt\r\n"}, {"statement.htm", "some line\r\n"}},
     Extra::none,
     0,
     none,
     {{"statement.htm", "some line\r\n"}},
     {"REPORT.TXT"},
     {}},
    {"lastStatementLineWinsAndNamesIgnoreLetterCase",
     {{settings, "a.htm\r\nb.txt\r\nc.htm\r\n"}, {"c.htm", ""}},
     Extra::none,
     0,
     none,
     {},
     {"B.TXT"},
     {}},
    {"existingReportOfOtherCaseIsEmptiedInPlace",
     {{settings, "s.htm\r\nout.txt\r\n"}, {"S.htm", ""}, {"Out.Txt", "old content"}},
     Extra::none,
     0,
     none,
     {{"Out.Txt", ""}},
     {},
     {"OUT.TXT"}},
    {"missingSettingsFileIs53", {}, Extra::none, 53, Location::settingsOpen, {}, {}, {}},
    {"settingsWithoutStatementIs64AndNoReport",
     {{settings, "report.txt\r\n"}},
     Extra::none,
     64,
     Location::statementOpen,
     {},
     {},
     {"REPORT.TXT"}},
    {"emptySettingsFileIs64",
     {{settings, ""}},
     Extra::none,
     64,
     Location::statementOpen,
     {},
     {},
     {}},
    {"missingStatementLeavesExistingReportUntouched",
     {{settings, "s.htm\r\nr.txt\r\n"}, {"R.TXT", "yesterday's report"}},
     Extra::none,
     53,
     Location::statementOpen,
     {{"R.TXT", "yesterday's report"}},
     {},
     {}},
    {"statementInMissingFolderIs76",
     {{settings, "nowhere/s.htm\r\nr.txt\r\n"}},
     Extra::none,
     76,
     Location::statementOpen,
     {},
     {},
     {}},
    {"reportInMissingFolderIs76",
     {{settings, "s.htm\r\nnowhere/r.txt\r\n"}, {"s.htm", "x\r\n"}},
     Extra::none,
     76,
     Location::reportOpen,
     {},
     {},
     {}},
    {"readOnlyReportIs75AndUntouched",
     {{settings, "s.htm\r\nr.txt\r\n"}, {"s.htm", "x\r\n"}, {"R.TXT", "keep me"}},
     Extra::readOnlyReport,
     75,
     Location::reportOpen,
     {{"R.TXT", "keep me"}},
     {},
     {}},
    {"folderAsReportIs75",
     {{settings, "s.htm\r\nr.txt\r\n"}, {"s.htm", "x\r\n"}},
     Extra::folderAsReport,
     75,
     Location::reportOpen,
     {},
     {},
     {}},
    {"emptyStatementGivesEmptyReport",
     {{settings, "s.htm\r\nr.txt\r\n"}, {"s.htm", ""}, {"R.TXT", "previous"}},
     Extra::none,
     0,
     none,
     {{"R.TXT", ""}},
     {},
     {}},
    {"nullDeviceReportCreatesNoFile",
     {{settings, "s.htm\r\nnull:.txt\r\n"}, {"s.htm", "x\r\n"}},
     Extra::none,
     0,
     none,
     {},
     {},
     {"NULL:.TXT", "null:.txt"}},
    // The one line contains ".htm", so it is the statement name, newlines
    // and all.
    {"lfOnlySettingsFileIsOneLine",
     {{settings, "s.htm\nr.txt\n"}, {"s.htm", "x\r\n"}},
     Extra::none,
     53,
     Location::statementOpen,
     {},
     {},
     {}},
};

class Run : public ::testing::TestWithParam<RunCase> {};

TEST_P(Run, endsAndLeavesTheFolderAsExpected) {
  const RunCase& c = GetParam();
  ScratchFolder folder;
  for (const auto& [name, bytes] : c.files) {
    folder.write(name, bytes);
  }
  if (c.extra == Extra::readOnlyReport) {
    ::chmod(folder.file("R.TXT").c_str(), 0444);
  } else if (c.extra == Extra::folderAsReport) {
    ::mkdir(folder.file("R.TXT").c_str(), 0755);
  }
  const RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, c.code);
  EXPECT_EQ(result.standardError, c.code == 0 ? "" : failureRows(c.code, c.where));
  EXPECT_EQ(result.standardOutput, "");
  for (const auto& [name, bytes] : c.filesAfter) {
    EXPECT_EQ(folder.read(name), bytes) << name;
  }
  for (const std::string& name : c.present) {
    EXPECT_TRUE(folder.exists(name)) << name;
  }
  for (const std::string& name : c.absent) {
    EXPECT_FALSE(folder.exists(name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Run, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
