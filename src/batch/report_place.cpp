// SPDX-License-Identifier: MIT
#include "batch/report_place.h"

#include "batch/messages.h"
#include "failure/locations.h"
#include "run/statement_run.h"
#include "system/failure_codes.h"
#include "system/statement_host.h"

namespace tolvek {

namespace {

// The outcome of a run that was made. An empty report is judged from what
// the run wrote, not by a second copy of the head rule.
Conversion judged(const StatementRun& run, bool reportEmpty) {
  Conversion conversion;
  conversion.outcome = outcomeOfRun(run.exitStatus, run.refusal, run.failureLocation, reportEmpty);
  conversion.status =
      conversion.outcome.kind == OutcomeKind::emptyReport ? exitRefused : run.exitStatus;
  if (conversion.outcome.kind == OutcomeKind::refused && run.mismatched) {
    conversion.outcome.text = refusedWithLabels(run.headLabel, run.sheetLabel);
  }
  return conversion;
}

// A report refused (75) for a cause the outcome names, with what to do.
Conversion refusedReport(Message cause) {
  Conversion conversion;
  conversion.status = failure::accessDenied;
  conversion.outcome.kind = OutcomeKind::failed;
  conversion.outcome.text = messageFor(Message::failedWithCode, std::to_string(conversion.status)) +
                            " (" + messageFor(Message::reportUnwritable) + ": " +
                            messageFor(cause) + ")";
  return conversion;
}

// A report that could not be held or put in place: the code a run from the
// settings file gives for the same cause, worded as its report's open.
Conversion failedToPlace(int code) {
  Conversion conversion;
  if (code == os::placeCollided || code == os::placeStatementChanged) {
    conversion.status = exitRefused;
    conversion.outcome.kind = OutcomeKind::notConverted;
    conversion.outcome.text = messageFor(
        Message::notConverted,
        messageFor(code == os::placeCollided ? Message::noPrivateFile : Message::statementChanged));
    return conversion;
  }
  if (code == os::placeReportUnwritable || code == os::placeFolderUnwritable) {
    return refusedReport(code == os::placeReportUnwritable ? Message::reportNoRight
                                                           : Message::folderNoRight);
  }
  conversion.status = code;
  conversion.outcome.kind = OutcomeKind::failed;
  conversion.outcome.text = messageFor(Message::failedWithCode, std::to_string(code)) + " (" +
                            failureWhat(code, locationNumber(Location::reportOpen)) + ")";
  return conversion;
}

StatementRun runInto(const Statement& statement, const std::string& reportPath) {
  const StatementRun run = runStatement(statement.path, reportPath);
  os::statementConsole(statement.shown, run.consoleText);
  return run;
}

}  // namespace

Conversion convertReadOnly(const Statement& statement) {
  const StatementRun run = runInto(statement, statement.reportPath);
  const os::PathFacts written = os::pathFacts(statement.reportPath);
  Conversion conversion = judged(run, written.regular() && written.size == 0);
  if (run.exitStatus == failure::accessDenied &&
      run.failureLocation == locationNumber(Location::reportOpen)) {
    conversion.outcome = refusedReport(Message::reportReadOnly).outcome;
  }
  return conversion;
}

Conversion convertHeld(const Statement& statement, const std::string& draft) {
  const StatementRun run = runInto(statement, draft);
  Conversion conversion = judged(run, os::draftSize() == 0);
  if (conversion.outcome.kind != OutcomeKind::done) {
    os::dropReport();
    return conversion;
  }
  if (const int placed = os::placeReport()) {
    return failedToPlace(placed);
  }
  return conversion;
}

Conversion placeFailed(int code) {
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
