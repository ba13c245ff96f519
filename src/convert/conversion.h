// SPDX-License-Identifier: MIT
// The statement conversion: the state the line filter keeps across lines and
// the line step the run sequence calls once per statement line.
#pragma once

#include <cstdint>

#include "text/held_text.h"
#include "text/text.h"

namespace tolvek {

// The telephone label: the phone marker and up to 14 bytes after it, cut
// from the head and from the call sheet's title alike.
inline constexpr std::int16_t phoneLabelLength = 22;

struct ConversionState {
  int lineCount = 0;       // statement lines read so far, this one included, up to 86
  int phoneLinesLeft = 0;  // phone-block lines still to copy whole
  int stage = 0;           // 0 nothing yet, 1 balance line written, 2 page header written
  HeldText<phoneLabelLength> phoneLabel;  // from the head's phone marker
};

// Decides what the line becomes in the report and writes it.
void lineStep(const Text& line, ConversionState& state);

}  // namespace tolvek
