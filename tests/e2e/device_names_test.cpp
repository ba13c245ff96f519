// SPDX-License-Identifier: MIT
// Names Windows reserves for devices in every folder (NUL, AUX, COM1, ...):
// the Windows build never opens them, since the data would go to a serial
// port or nowhere; on Linux they are ordinary files.
#include <gtest/gtest.h>

#include <string>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"

namespace {

using e2e::example;
using e2e::failureRows;
using e2e::Location;
using e2e::RunResult;
using e2e::ScratchFolder;

struct NameCase {
  const char* settingsLine;  // the report's name as the settings file gives it
  const char* created;       // the file a run on Linux writes
  bool reserved;             // a device name on Windows
};

TEST(DeviceNames, aReportNamedLikeAWindowsDeviceIsRefusedThereAndWrittenElsewhere) {
  const NameCase cases[] = {
      {"nul.txt", "NUL.TXT", true},          {"aux.txt", "AUX.TXT", true},
      {"com1.txt", "COM1.TXT", true},        {"Lpt3.old.txt", "LPT3.OLD.TXT", true},
      {"con .txt", "CON .TXT", true},        {"prn.txt", "PRN.TXT", true},
      {"conout$.txt", "CONOUT$.TXT", true},  {"nul1.txt", "NUL1.TXT", false},
      {"console.txt", "CONSOLE.TXT", false}, {"com0.txt", "COM0.TXT", false},
  };
  for (const NameCase& c : cases) {
    ScratchFolder folder;
    e2e::writeExampleRun(folder, "statement.htm\r\n" + std::string(c.settingsLine) + "\r\n");
    const e2e::Snapshot before = e2e::snapshotOf(folder);
    const RunResult result = e2e::runConverter(folder.path());
    if (c.reserved && e2e::binaryIsWindows()) {
      EXPECT_EQ(result.exitStatus, 75) << c.settingsLine;
      EXPECT_EQ(result.standardError, failureRows(75, Location::reportOpen)) << c.settingsLine;
      e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "");
    } else {
      EXPECT_EQ(result.exitStatus, 0) << c.settingsLine;
      EXPECT_EQ(result.standardError, "") << c.settingsLine;
      EXPECT_EQ(folder.read(c.created), example("expected.txt")) << c.settingsLine;
      e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), c.created);
    }
  }
}

TEST(DeviceNames, aStatementNamedLikeAWindowsDeviceIsRefusedThereAndReadElsewhere) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "con.htm\r\nreport.txt\r\n");
  folder.write("con.htm", example("statement.htm"));
  const e2e::Snapshot before = e2e::snapshotOf(folder);
  const RunResult result = e2e::runConverter(folder.path());
  if (e2e::binaryIsWindows()) {
    EXPECT_EQ(result.exitStatus, 75);
    EXPECT_EQ(result.standardError, failureRows(75, Location::statementOpen));
    e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "");
  } else {
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(folder.read("REPORT.TXT"), example("expected.txt"));
  }
}

}  // namespace
