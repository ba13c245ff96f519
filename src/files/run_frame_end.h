// SPDX-License-Identifier: MIT
// The ends of a run (files/ending.cpp) ask here first whether the run is one
// inside the process (files/run_frame.h), which goes back to its caller.
#pragma once

namespace tolvek {

// Returns only when no run inside the process is going on; otherwise goes
// back to runWithinProcess with `exitStatus`.
void endRunWithinProcess(int exitStatus);

}  // namespace tolvek
