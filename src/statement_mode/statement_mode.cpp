// SPDX-License-Identifier: MIT
#include "statement_mode/statement_mode.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "control/ending.h"
#include "statement_mode/listing.h"
#include "statement_mode/messages.h"
#include "statement_mode/outcome.h"
#include "statement_mode/report_place.h"
#include "statement_mode/statement_checks.h"
#include "statement_mode/summary.h"
#include "system/path_names.h"
#include "system/statement_host.h"

#ifndef TOLVEK_VERSION
#error "TOLVEK_VERSION (the project's version) must be defined by the build"
#endif

namespace tolvek {

namespace {

const char versionText[] =
    "tolvek_m " TOLVEK_VERSION
    "\n"
    "Copyright (c) 2026 The tolvek_m authors; released under the MIT License.\n";

// Whether every outcome line so far reached standard output: the run goes
// on without them, and says so at its end.
bool outcomesLost = false;

// A line for standard output: an outcome line, a name's line, the summary.
// One that does not reach it is noted in outcomesLost.
void writeOutput(const std::string& text) {
  if (!os::writeText(false, text)) {
    outcomesLost = true;
  }
}

// A line for standard error: a refused command line, a note, the interrupt.
void writeError(const std::string& text) {
  os::writeText(true, text);
}

// The status of a statement mode that ends here: 1 when an outcome line was
// lost, with one line on standard error about it.
int statusAfterLostOutcomes(int status) {
  if (outcomesLost) {
    os::writeText(true, messageFor(Message::outcomesLost));
    return status == exitDone ? exitRefused : status;
  }
  return status;
}

// The answer to --help or --version, alone on the command line: status 1,
// with one line on standard error, when it could not all be written.
int answered(const std::string& option, const std::string& text) {
  if (!os::writeText(false, text)) {
    os::writeText(true, messageFor(Message::answerLost, option));
    return exitRefused;
  }
  return exitDone;
}

// The statement names of the command line, the options taken out: true,
// or false with the status of a command line answered (--help, --version)
// or refused.
bool parseArguments(const std::vector<std::string>& arguments, std::vector<std::string>* names,
                    bool* recursive, int* status) {
  bool optionsEnded = false;
  bool refused = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && (argument == "-r" || argument == "--recursive")) {
      *recursive = true;
      continue;
    }
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (arguments.size() == 1 && (argument == "--help" || argument == "--version")) {
        *status = answered(
            argument, argument == "--help" ? messageFor(Message::usage) : std::string(versionText));
        return false;
      }
      const bool answer = argument == "--help" || argument == "--version";
      writeError(messageFor(answer ? Message::optionNotAlone : Message::unknownOption,
                            escapedName(argument)));
      refused = true;
      continue;
    }
    names->push_back(argument);
  }
  if (refused) {
    *status = exitWrongArguments;
    return false;
  }
  // Only `--`: the user meant to name something; the settings-file run is
  // the one with no argument at all.
  if (names->empty()) {
    writeError(messageFor(Message::nothingNamed));
    *status = exitWrongArguments;
    return false;
  }
  return true;
}

// One statement of the list: the checks, then the conversion; its outcome,
// with the status it ends with when it is alone. A statement not done says
// so of a report of that name it left as it was.
Outcome checkAndConvert(ReportGuard& guard, const Statement& statement, std::size_t index) {
  const os::PathFacts report = os::pathFacts(statement.reportPath);
  std::string reason = guard.overwritten(index, report);
  const bool readOnly = report.refusedAsReport;
  if (reason.empty()) {
    // A read-only report is the converter's own open to refuse; every other
    // statement is held from here, so that its checks look at the file its
    // conversion reads.
    reason = readOnly ? notAFileReason(statement, report) : reportReason(statement, report);
  }
  if (!reason.empty()) {
    // Its report is another file, or none: there is nothing to say of it.
    return notConverted(reason);
  }
  std::string draft;
  const int holdFailure =
      readOnly ? 0 : os::holdReport(statement.path, statement.reportPath, &draft);
  Outcome outcome;
  if (holdFailure != 0) {
    outcome = placeFailed(holdFailure);
  } else {
    if (!readOnly) {
      // What the handle is; one that could not be opened is looked at by
      // its name, and its failure named by the converter's own open.
      os::FileKind kind = os::heldStatementKind();
      if (kind == os::FileKind::missing) {
        kind = os::openedKind(statement.path);
      }
      reason = statementKindReason(kind);
    }
    if (reason.empty()) {
      reason = readOnly ? unfitReason(statement) : heldUnfitReason(statement);
    }
    if (!reason.empty()) {
      if (!readOnly) {
        os::dropReport();
      }
      outcome = notConverted(reason);
    } else {
      outcome = readOnly ? convertReadOnly(statement) : convertHeld(statement, draft);
      guard.reportWritten(index);
    }
  }
  if (outcome.kind != OutcomeKind::done) {
    outcome.text += keptNote(statement);
  }
  return outcome;
}

// Every statement of the list in turn, an outcome line each, until an
// interrupt; the mode's exit status. The names that are no statement have
// their lines first.
int convertAll(const Listing& listing) {
  os::watchInterrupt(messageFor(Message::interrupted));
  for (const std::string& note : listing.notes) {
    writeError(note);
  }
  bool allDone = !listing.statementsLeftBelow;
  Summary summary;
  for (const NameLine& line : listing.others) {
    const std::string said = escapedName(line.shown) + ": " + messageFor(line.what) + "\n";
    writeOutput(said);
    allDone = allDone && !line.notDone;
    if (line.notDone) {
      countOutcome(summary, false, said);
    }
  }
  ReportGuard guard(listing.statements);
  int lastStatus = exitDone;
  for (std::size_t i = 0; i < listing.statements.size(); ++i) {
    if (os::interruptRequested()) {
      break;
    }
    const Statement& statement = listing.statements[i];
    const Outcome outcome = checkAndConvert(guard, statement, i);
    lastStatus = outcome.status;
    allDone = allDone && outcome.kind == OutcomeKind::done;
    const std::string said = outcomeLine(statement.shown, outcome);
    os::statementOutcome(outcome.kind, said,
                         outcome.kind == OutcomeKind::done ? statement.reportPath : std::string());
    writeOutput(said);
    countOutcome(summary, outcome.kind == OutcomeKind::done, said);
    // A report put in place is said before an ending signal may end the run.
    os::letEndingsCome();
  }
  if (os::interruptRequested()) {
    writeError(messageFor(Message::interrupted));
    return statusAfterLostOutcomes(os::interruptedStatus());
  }
  // After several, a person at a terminal (or in the program's own window)
  // sees what was not done without reading every line back.
  if (summary.total > 1 && os::outputIsTerminal()) {
    writeOutput(summaryText(summary));
  }
  if (!listing.anyStatementOrFolder) {
    return statusAfterLostOutcomes(exitWrongArguments);
  }
  if (listing.oneStatementAlone) {
    return statusAfterLostOutcomes(lastStatus);
  }
  return statusAfterLostOutcomes(allDone ? exitDone : exitRefused);
}

// The mode's status, once the window it may own has kept what it showed,
// whatever the outcome (a refused command line too); not after Ctrl+C,
// which was the user's own way out.
int keepOutcomesShown(int status) {
  if (!os::interruptRequested()) {
    os::holdOutcomes(messageFor(Message::pressAnyKey));
  }
  return status;
}

}  // namespace

int runStatementMode(const std::vector<std::string>& arguments) {
  // No outcome line of this command line is lost yet, whatever an earlier
  // one in this process lost.
  outcomesLost = false;
  std::vector<std::string> names;
  bool recursive = false;
  int status = exitDone;
  if (!parseArguments(arguments, &names, &recursive, &status)) {
    return keepOutcomesShown(status);
  }
  return keepOutcomesShown(convertAll(listStatements(names, recursive)));
}

}  // namespace tolvek
