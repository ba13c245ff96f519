// SPDX-License-Identifier: MIT
// The fault sweep: runs a scenario once cleanly, then once more for every
// file service call of that run and every way the call can fail (each MS-DOS
// error number of the error table and one it does not name, each
// device-failure kind, a write that accepts fewer bytes than it was handed),
// and checks each faulted run against what the clean run and the tables say
// it must do. Modelled on SQLite's I/O error tests.
#pragma once

#include <string>
#include <vector>

#include "fake/fake_os.h"

namespace tolvek::fake {

struct Scenario {
  std::string name;
  std::string settings;       // content of tolvek_m.ini
  std::string statementName;  // as the file is stored
  std::string statement;
  std::string reportName;  // as the file is stored, when it exists before the run
  bool reportExists = true;
  std::string oldReport = "an older report\r\n";
  // Report lines whose writes are cut short at every byte; later writes are
  // cut to nothing and to one byte less than handed.
  int shortWriteLines = 3;
};

// The error numbers of the error table, then one it does not name.
inline constexpr int sweptErrorNumbers[] = {2, 3, 4, 5, 8, 15, 16, 17, 18, 1};
// Kinds 0 to 15, then one above 15 of which only the lowest four bits count.
inline constexpr int sweptDeviceKinds[] = {0, 1,  2,  3,  4,  5,  6,  7,   8,
                                           9, 10, 11, 12, 13, 14, 15, 0x1A};

struct SweepResult {
  int calls = 0;          // file service calls of the clean run
  int faultsChecked = 0;  // faulted runs made and checked
  int reportBytes = 0;    // length of the clean run's report
  int cleanExitStatus = -1;
  std::vector<std::string> problems;  // one line each, the first few only
  int problemCount = 0;               // all of them
};

// Every way the sweep fails call `callNumber`; `count` is the byte count when
// the call is a write (0 otherwise) and `cutEveryByte` asks for a short write
// at every byte of it.
std::vector<Fault> faultsForCall(int callNumber, int count, bool cutEveryByte);

// The failure code the tables give for a planned fault.
int expectedCode(const Fault& fault);

SweepResult sweepFaults(const Scenario& scenario);

// One fault of the sweep on its own: the clean run, then the run with
// `fault`, checked as the sweep checks it. A short write is cut to fewer
// bytes than its call writes. `checked` is false when there was nothing to
// check: the clean run could not be mapped onto the call model (it failed
// by itself, or wrote to a device), it makes fewer calls than the fault's
// number, or a short write was asked of a call that writes nothing.
std::vector<std::string> checkFault(const Scenario& scenario, Fault fault, bool* checked);

}  // namespace tolvek::fake
