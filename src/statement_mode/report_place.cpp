// SPDX-License-Identifier: MIT
#include "statement_mode/report_place.h"

#include "failure/locations.h"
#include "run/statement_run.h"
#include "statement_mode/messages.h"
#include "system/failure_codes.h"
#include "system/statement_host.h"

namespace tolvek {

namespace {

// A report refused (75) for a cause the outcome names, with what to do.
Outcome refusedReport(Message cause) {
  Outcome outcome;
  outcome.status = failure::accessDenied;
  outcome.kind = OutcomeKind::failed;
  outcome.text = messageFor(Message::failedWithCode, std::to_string(outcome.status)) + " (" +
                 messageFor(Message::reportUnwritable) + ": " + messageFor(cause) + ")";
  return outcome;
}

// A report that could not be held or put in place: the code a run from the
// settings file gives for the same cause, worded as its report's open.
Outcome failedToPlace(int code) {
  if (code == os::placeCollided || code == os::placeStatementChanged) {
    return notConverted(
        messageFor(code == os::placeCollided ? Message::noPrivateFile : Message::statementChanged));
  }
  if (code == os::placeReportUnwritable || code == os::placeFolderUnwritable) {
    return refusedReport(code == os::placeReportUnwritable ? Message::reportNoRight
                                                           : Message::folderNoRight);
  }
  Outcome outcome;
  outcome.status = code;
  outcome.kind = OutcomeKind::failed;
  outcome.text = messageFor(Message::failedWithCode, std::to_string(code)) + " (" +
                 failureWhat(code, locationNumber(Location::reportOpen)) + ")";
  return outcome;
}

// The run into `reportPath`, its console shown under the statement's name.
RunResult runShowingConsole(const Statement& statement, const std::string& reportPath) {
  RunResult run = runStatement(statement.path, reportPath);
  os::statementConsole(statement.shown, run.consoleText);
  return run;
}

}  // namespace

Outcome convertReadOnly(const Statement& statement) {
  const RunResult run = runShowingConsole(statement, statement.reportPath);
  const os::PathFacts written = os::pathFacts(statement.reportPath);
  Outcome outcome = outcomeOfRun(run, written.regular() && written.size == 0);
  if (run.exitStatus == failure::accessDenied &&
      run.failureLocation == locationNumber(Location::reportOpen)) {
    outcome = refusedReport(Message::reportReadOnly);
  }
  return outcome;
}

Outcome convertHeld(const Statement& statement, const std::string& draft) {
  const RunResult run = runShowingConsole(statement, draft);
  const Outcome outcome = outcomeOfRun(run, os::draftSize() == 0);
  if (outcome.kind != OutcomeKind::done) {
    os::dropReport();
    return outcome;
  }
  if (const int placed = os::placeReport()) {
    return failedToPlace(placed);
  }
  return outcome;
}

Outcome placeFailed(int code) {
  return failedToPlace(code);
}

std::string keptNote(const Statement& statement) {
  const os::PathFacts report = os::pathFacts(statement.reportPath);
  // A read-only report's refusal says itself that it was not written.
  if (report.link || !report.regular() || report.refusedAsReport) {
    return {};
  }
  return "; " + messageFor(Message::earlierReportKept);
}

}  // namespace tolvek
