// SPDX-License-Identifier: MIT
// How the statement mode judges one statement: from its checks, the result
// of its run (control/run_result.h) and its report's place, the outcome
// and the status; and its outcome line: the name escaped so that every
// statement keeps one line, a colon, the outcome.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "control/ending.h"
#include "control/run_result.h"
#include "statement_mode/messages.h"

namespace tolvek {

enum class OutcomeKind : std::uint8_t {
  done,
  refused,
  failed,        // a failure report: code and what failed
  notConverted,  // a check before the run, or the system refused the run
  emptyReport,   // the run ended well, but wrote nothing: no telephone head
};

struct Outcome {
  OutcomeKind kind = OutcomeKind::done;
  std::string text;  // the outcome, in the user's language, after "NAME: "
  // The mode's exit status when the statement is alone on the command line.
  int status = exitDone;
};

// The name as one outcome line can hold it: a backslash as \\, a newline as
// \n, a carriage return as \r, a tab as \t and any other control byte as a
// backslash and three octal digits; every other byte as it is.
std::string escapedName(const std::string& name);

// What failed, from the failure code and the location number of the report
// (-1: no report was shown): "statement not found", "report cannot be
// written: the disk is full", ...; empty when nothing is known.
std::string failureWhat(int code, int location);

// The outcome of a run that was made, `reportEmpty` when its report came
// out empty: judged from what the run wrote, not by a second copy of the
// head rule. A statement refused for its telephone labels names both
// (Windows-1251 bytes as the statement holds them, the marker "Телефон:"
// and the blanks around them left out), shown in the user's character set
// with control bytes escaped as names are.
Outcome outcomeOfRun(const RunResult& run, bool reportEmpty);

// A statement not converted, for `reason`: status 1.
Outcome notConverted(const std::string& reason);

// The whole line, ended by '\n'.
std::string outcomeLine(const std::string& name, const Outcome& outcome);

}  // namespace tolvek
