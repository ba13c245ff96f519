// tolvek_m: converts the telephone statement named in tolvek_m.ini into its
// one-page report. Takes no arguments and asks nothing.
#include "console/start_checks.h"
#include "run/run_sequence.h"
#include "system/device_failure.h"

int main() {
  installDeviceFailureAnswer();
  startChecks();
  runConverter();
}
