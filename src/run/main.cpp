// SPDX-License-Identifier: MIT
// tolvek_m: converts the telephone statement named in tolvek_m.ini into its
// one-page report. Takes no arguments (but --help and --version) and asks
// nothing.
#include "console/device_failure.h"
#include "console/start_checks.h"
#include "run/arguments.h"
#include "run/run_sequence.h"
#include "system/os.h"

int main(int argc, char* argv[]) {
  tolvek::os::prepareProcess();
  // Then the command line: a refused or answered one touches neither the
  // console nor any file.
  tolvek::answerArguments(tolvek::judgeArguments(argc, argv));
  tolvek::installDeviceFailureAnswer();
  tolvek::startChecks();
  tolvek::runConverter();
}
