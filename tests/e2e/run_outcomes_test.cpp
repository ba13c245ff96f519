// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/run_binary.h"
#include "failure/locations.h"

namespace {

using e2e::Location;
using e2e::RunResult;
using e2e::ScratchFolder;

using e2e::failureRows;

void expectFailure(const RunResult& result, int code, Location where) {
  EXPECT_EQ(result.exitStatus, code);
  EXPECT_EQ(result.standardError, failureRows(code, where));
  EXPECT_EQ(result.standardOutput, "");
}

TEST(Run, normalRunCreatesTheReport) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "statement.htm\r\nreport.txt\r\n");
  folder.write("statement.htm", "some line\r\n");
  const RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(folder.exists("REPORT.TXT"));
  EXPECT_EQ(folder.read("statement.htm"), "some line\r\n");
}

TEST(Run, lastStatementLineWinsAndNamesIgnoreLetterCase) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "a.htm\r\nb.txt\r\nc.htm\r\n");
  folder.write("c.htm", "");
  const RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(folder.exists("B.TXT"));
}

TEST(Run, existingReportOfOtherCaseIsEmptiedInPlace) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "s.htm\r\nout.txt\r\n");
  folder.write("S.htm", "");
  folder.write("Out.Txt", "old content");
  const RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(folder.read("Out.Txt"), "");
  EXPECT_FALSE(folder.exists("OUT.TXT"));
}

TEST(Run, missingSettingsFileIs53) {
  ScratchFolder folder;
  expectFailure(e2e::runConverter(folder.path()), 53, Location::settingsOpen);
}

TEST(Run, settingsWithoutStatementIs64AndNoReport) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "report.txt\r\n");
  expectFailure(e2e::runConverter(folder.path()), 64, Location::statementOpen);
  EXPECT_FALSE(folder.exists("REPORT.TXT"));
}

TEST(Run, emptySettingsFileIs64) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "");
  expectFailure(e2e::runConverter(folder.path()), 64, Location::statementOpen);
}

TEST(Run, missingStatementLeavesExistingReportUntouched) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  folder.write("R.TXT", "yesterday's report");
  expectFailure(e2e::runConverter(folder.path()), 53, Location::statementOpen);
  EXPECT_EQ(folder.read("R.TXT"), "yesterday's report");
}

TEST(Run, statementInMissingFolderIs76) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "nowhere/s.htm\r\nr.txt\r\n");
  expectFailure(e2e::runConverter(folder.path()), 76, Location::statementOpen);
}

TEST(Run, reportInMissingFolderIs76) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "s.htm\r\nnowhere/r.txt\r\n");
  folder.write("s.htm", "x\r\n");
  expectFailure(e2e::runConverter(folder.path()), 76, Location::reportOpen);
}

TEST(Run, readOnlyReportIs75AndUntouched) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  folder.write("s.htm", "x\r\n");
  folder.write("R.TXT", "keep me");
  ::chmod(folder.file("R.TXT").c_str(), 0444);
  expectFailure(e2e::runConverter(folder.path()), 75, Location::reportOpen);
  EXPECT_EQ(folder.read("R.TXT"), "keep me");
}

TEST(Run, folderAsReportIs75) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  folder.write("s.htm", "x\r\n");
  ::mkdir(folder.file("R.TXT").c_str(), 0755);
  expectFailure(e2e::runConverter(folder.path()), 75, Location::reportOpen);
}

TEST(Run, emptyStatementGivesEmptyReport) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  folder.write("s.htm", "");
  folder.write("R.TXT", "previous");
  const RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(folder.read("R.TXT"), "");
}

TEST(Run, nullDeviceReportCreatesNoFile) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "s.htm\r\nnull:.txt\r\n");
  folder.write("s.htm", "x\r\n");
  const RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_FALSE(folder.exists("NULL:.TXT"));
  EXPECT_FALSE(folder.exists("null:.txt"));
}

TEST(Run, lfOnlySettingsFileIsOneLine) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "s.htm\nr.txt\n");
  folder.write("s.htm", "x\r\n");
  // The one line contains ".htm", so it is the statement name, newlines and all.
  expectFailure(e2e::runConverter(folder.path()), 53, Location::statementOpen);
}

}  // namespace
