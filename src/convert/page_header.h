// SPDX-License-Identifier: MIT
// The page header step: checks the call sheet's telephone label against the
// one captured from the statement's head, then opens the call table in the
// report with its four header lines, or refuses the statement.
#pragma once

#include <cstdint>

#include "convert/conversion.h"
#include "text/text.h"

namespace tolvek {

// `titleLine` is the call-sheet title line and `markerPosition` the position
// of the phone marker in it (not 0). When the 22-byte label there differs
// from `state.phoneLabel` in length or in any byte, the refusal message goes
// to the console and the run ends with exit status 1, the report keeping the
// lines written so far; otherwise four report lines are written.
void pageHeaderStep(const Text& titleLine, std::int16_t markerPosition,
                    const ConversionState& state);

}  // namespace tolvek
