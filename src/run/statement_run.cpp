// SPDX-License-Identifier: MIT
#include "run/statement_run.h"

#include <utility>
#include <vector>

#include "console/start_checks.h"
#include "control/ending.h"
#include "control/run_frame.h"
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

RunResult runStatement(const std::string& statementPath, const std::string& reportPath) {
  int length = 0;
  if (const char* refusal = startRefusal(&length)) {
    RunResult refused;
    refused.exitStatus = exitRefused;
    refused.refusal.assign(refusal, static_cast<std::size_t>(length));
    return refused;
  }
  // As the file-name rule hands the two names to the system.
  const os::FileAlias aliases[] = {{"STATEMENT.HTM", statementPath}, {"REPORT.TXT", reportPath}};
  os::setFileAliases(aliases, 2);
  std::vector<std::uint8_t> consoleText;
  startFreshRun(&consoleText);
  RunResult run = runWithinProcess(privateRun);
  os::setFileAliases(nullptr, 0);
  // Nothing of the run is left pointing here.
  startFreshRun(nullptr);
  run.consoleText = std::move(consoleText);
  return run;
}

}  // namespace tolvek
