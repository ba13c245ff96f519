// SPDX-License-Identifier: MIT
// The wait of the statement mode's ending signals (statement_host.h,
// watchInterrupt) while a report is put in place: they are blocked from
// placeReport until letEndingsCome, so that the line that says what
// happened comes first.
#pragma once

namespace tolvek::os {

// Blocks the ending signals and the interrupt until letEndingsCome.
void holdEndings();

}  // namespace tolvek::os
