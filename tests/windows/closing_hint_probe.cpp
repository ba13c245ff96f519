// SPDX-License-Identifier: MIT
// tolvek_m.exe's run from the settings file, with the closing hint of a
// missing settings file set first, in the user's language, as the
// converter's main sets it: the screen test runs it where the real .exe
// runs, to see the hint under the failure report in a window of its own and
// nowhere else.
#include "console/device_failure.h"
#include "console/start_checks.h"
#include "failure/locations.h"
#include "run/run_sequence.h"
#include "system/failure_codes.h"
#include "system/os.h"
#include "system/statement_host.h"

int main() {
  tolvek::os::prepareProcess();
  tolvek::installDeviceFailureAnswer();
  tolvek::os::setClosingHint(
      tolvek::failure::fileNotFound, tolvek::locationNumber(tolvek::Location::settingsOpen),
      tolvek::os::userLanguageIsRussian()
          ? "Чтобы преобразовать выписки, перетащите их на значок tolvek_m.exe или выберите "
            "«Отправить» → tolvek_m."
          : "To convert statements, drag them onto tolvek_m.exe or use Send to > tolvek_m.");
  tolvek::startChecks();
  tolvek::runConverter();
}
