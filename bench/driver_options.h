// SPDX-License-Identifier: MIT
// The command line both benchmark drivers (bench_table, statement_table)
// read alike: the options they share, a list of labels split at its commas,
// and what strace and valgrind being there or missing makes of --calls and
// of the instruction counts.
#pragma once

#include <string>
#include <vector>

struct SharedOptions {
  std::string work;
  std::string examples = TOLVEK_EXAMPLES;
  int rounds = 0;  // 0: each driver's own default
  unsigned seed = 1;
  bool smoke = false;
  bool calls = false;
  bool callsSkipped = false;  // asked for, but strace is missing
  bool instructions = true;
};

// Reads argv[*at] when it is a shared option, with its value, and moves *at
// onto the option's last word; false, moving nothing, for any other word.
bool readSharedOption(int argc, char** argv, int* at, SharedOptions* options);

// The labels between the commas, an empty one included.
std::vector<std::string> commaList(const std::string& list);

bool haveStrace();
bool haveValgrind();

// --calls without strace: a failure under CI (CI=true), else the calls are
// not counted and the smoke run says it was skipped.
void settleCalls(SharedOptions* options);

// Instructions are counted only where `possible`, outside a smoke run and
// with valgrind there.
void settleInstructions(SharedOptions* options, bool possible);
