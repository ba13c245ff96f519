// SPDX-License-Identifier: MIT
#include "system/web/web_signals.h"

namespace tolvek::os::web {

void draftInHand(const char*) {}

void endingsHeld(bool) {}

}  // namespace tolvek::os::web
