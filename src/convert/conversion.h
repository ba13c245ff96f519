// SPDX-License-Identifier: MIT
// The statement conversion: the state the line filter keeps across lines and
// the line step the run sequence calls once per statement line.
#pragma once

#include "text/text.h"

namespace tolvek {

struct ConversionState {
  int lineCount = 0;       // statement lines read so far, this one included, up to 86
  int phoneLinesLeft = 0;  // phone-block lines still to copy whole
  int stage = 0;           // 0 nothing yet, 1 balance line written, 2 page header written
  Text phoneLabel;         // at most 22 bytes, from the head's phone marker
};

// Decides what the line becomes in the report and writes it.
void lineStep(const Text& line, ConversionState& state);

}  // namespace tolvek
