// tolvek_m: converts the telephone statement named in tolvek_m.ini into its
// one-page report. Takes no arguments and asks nothing.
#include "console/device_failure.h"
#include "console/start_checks.h"
#include "run/run_sequence.h"
#include "system/os.h"

int main() {
  tolvek::os::prepareProcess();
  tolvek::installDeviceFailureAnswer();
  tolvek::startChecks();
  tolvek::runConverter();
}
