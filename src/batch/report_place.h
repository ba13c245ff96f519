// SPDX-License-Identifier: MIT
// Where a statement's report is written and how it is put in place, in one
// file: into a private draft beside it while the old report is locked
// against other runs, put in place whole only when the statement is done
// and unchanged, and what a statement not done says of the report it left.
#pragma once

#include <string>

#include "batch/outcome.h"
#include "batch/statement_checks.h"
#include "files/ending.h"

namespace tolvek {

struct Conversion {
  Outcome outcome;
  int status = exitDone;
};

// One statement through the one conversion path. `report` is what the
// report's name led to at the checks. The report is old or new when this
// returns, never torn, never written in place and never through a link.
Conversion convertIntoPlace(const Statement& statement, const os::PathFacts& report);

// What the outcome line of a statement not done adds when a report of that
// name is left as it was: nobody should print last month's report taking
// it for the new one. Empty when there is no such report, or when the
// outcome says itself that it was not written (a read-only report).
std::string keptNote(const Statement& statement);

}  // namespace tolvek
