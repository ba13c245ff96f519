// SPDX-License-Identifier: MIT
// The failure leaf: any layer that meets a failure it cannot carry out calls
// failRun. It is declared here, below every layer that calls it, and defined
// in the run control layer (control/ending.cpp), where the slots can be
// closed and the report drawn; so the call goes up at link time only, never
// through an include.
#pragma once

#include "failure/locations.h"
#include "system/failure_codes.h"

namespace tolvek {

// The failure codes by name: system/failure_codes.h.

// Writes the failure report (code and location) on the console and ends the
// run through normalEnd with the code as exit status. Never returns.
[[noreturn]] void failRun(int code, Location where);

}  // namespace tolvek
