// SPDX-License-Identifier: MIT
// tolvek_m: converts telephone statements into their one-page reports. With
// no arguments, the one statement named in tolvek_m.ini; otherwise the
// statements and folders named (statement_mode/statement_mode.h). Asks nothing.
#include "console/device_failure.h"
#include "console/start_checks.h"
#include "failure/locations.h"
#include "run/run_sequence.h"
#include "statement_mode/messages.h"
#include "statement_mode/statement_mode.h"
#include "system/failure_codes.h"
#include "system/os.h"
#include "system/statement_host.h"

int main(int argc, char* argv[]) {
  tolvek::os::prepareProcess();
  tolvek::installDeviceFailureAnswer();
  if (argc > 1) {
    // The command line is answered or refused before the console or any file
    // is touched; the statements are converted inside this process.
    tolvek::os::exitProcess(tolvek::runStatementMode(tolvek::os::programArguments(argc, argv)));
  }
  // A double click on the .exe, in a folder with no settings file, ends in
  // its failure report: the window then says how to convert instead.
  tolvek::os::setClosingHint(tolvek::failure::fileNotFound,
                             tolvek::locationNumber(tolvek::Location::settingsOpen),
                             [] { return tolvek::messageFor(tolvek::Message::closingHint); });
  tolvek::startChecks();
  tolvek::runConverter();
}
