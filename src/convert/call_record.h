// SPDX-License-Identifier: MIT
// The call record step: rebuilds one call line of the statement's call sheet
// into the report's column layout, nine fields cut at fixed positions and
// joined with fixed runs of blanks.
#pragma once

#include "text/text.h"

namespace tolvek {

// Writes exactly one report line. Fields are taken as the slices give them,
// never padded or trimmed, so a short call line yields a shorter report line.
void callRecordStep(const Text& callLine);

}  // namespace tolvek
