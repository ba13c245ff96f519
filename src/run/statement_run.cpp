// SPDX-License-Identifier: MIT
#include "run/statement_run.h"

#include "console/start_checks.h"
#include "files/run_frame.h"
#include "run/run_sequence.h"
#include "system/file_alias.h"
#include "system/statement_host.h"

namespace tolvek {

namespace {

// The lines a private settings file would hold, and so the names, each
// taking its room in the store, that its scan would leave.
const char statementLine[] = "statement.htm";
const char reportLine[] = "report.txt";

void privateNames(SettingsNames& names) {
  assign(names.statementName, Text::literal(statementLine), Location::settingsAssignStatement);
  assign(names.reportName, Text::literal(reportLine), Location::settingsAssignReport);
}

void privateRun() {
  runConverterWith(privateNames);
}

}  // namespace

StatementRun runStatement(const std::string& statementPath, const std::string& reportPath) {
  StatementRun run;
  int length = 0;
  if (const char* refusal = startRefusal(&length)) {
    run.exitStatus = 1;
    run.refusal.assign(refusal, static_cast<std::size_t>(length));
    return run;
  }
  // As the file-name rule hands the two names to the system.
  const os::FileAlias aliases[] = {{"STATEMENT.HTM", statementPath}, {"REPORT.TXT", reportPath}};
  os::setFileAliases(aliases, 2);
  startFreshRun(&run.consoleText);
  const RunEnd end = runWithinProcess(privateRun);
  run.exitStatus = end.exitStatus;
  run.failureLocation = end.failed ? end.failureLocation : -1;
  run.mismatched = end.mismatched;
  run.headLabel.assign(reinterpret_cast<const char*>(end.headLabel),
                       static_cast<std::size_t>(end.headLength));
  run.sheetLabel.assign(reinterpret_cast<const char*>(end.sheetLabel),
                        static_cast<std::size_t>(end.sheetLength));
  os::setFileAliases(nullptr, 0);
  // Nothing of the run is left pointing here.
  startFreshRun(nullptr);
  return run;
}

}  // namespace tolvek
