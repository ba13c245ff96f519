// SPDX-License-Identifier: MIT
// Where a statement's report is written and how it is put in place, in one
// file: into a private draft beside it while the old report is locked
// against other runs, put in place whole only when the statement is done
// and unchanged, and what a statement not done says of the report it left.
#pragma once

#include <string>

#include "statement_mode/outcome.h"
#include "statement_mode/statement_checks.h"

namespace tolvek {

// One statement through the one conversion path, its report's place held
// by os::holdReport (the draft's name `draft`) since before its checks. The
// report is old or new when this returns, never torn, never written in
// place and never through a link.
Outcome convertHeld(const Statement& statement, const std::string& draft);

// One statement whose report the converter refuses to write (read-only):
// run against the report itself, so that the converter's own open refuses
// it before anything is written, with the code and console a run from the
// settings file gives.
Outcome convertReadOnly(const Statement& statement);

// A report whose place could not be held or taken, by the code the host
// gave (statement_host.h).
Outcome placeFailed(int code);

// What the outcome line of a statement not done adds when a report of that
// name is left as it was: nobody should print last month's report taking
// it for the new one. Empty when there is no such report, or when the
// outcome says itself that it was not written (a read-only report).
std::string keptNote(const Statement& statement);

}  // namespace tolvek
