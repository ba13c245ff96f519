// SPDX-License-Identifier: MIT
// The ends of a run (control/ending.cpp) ask here first whether the run is
// one inside the process (control/run_frame.h), which goes back to its
// caller.
#pragma once

namespace tolvek {

// Returns only when no run inside the process is going on; otherwise goes
// back to runWithinProcess with `exitStatus`.
void endRunWithinProcess(int exitStatus);

// failRun's record of its failure, for the run inside the process going on
// (nothing when none is): the location number it reports. Its code is the
// run's exit status.
void noteRunFailure(int location);

// The page header's record of a telephone mismatch, for the run inside the
// process going on (nothing when none is): the two labels it compared.
void noteMismatch(const std::uint8_t* head, int headLength, const std::uint8_t* sheet,
                  int sheetLength);

}  // namespace tolvek
