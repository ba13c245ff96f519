// SPDX-License-Identifier: MIT
// The two ways a run ends: normalEnd, through which every run finishes, and
// failRun (declared in failure/fail_run.h), which writes the failure report
// first. Exit statuses: 0 after a normal end, 1 after a refusal, the failure
// code after a failure report.
#pragma once

namespace tolvek {

inline constexpr int exitDone = 0;
inline constexpr int exitRefused = 1;

// Closes every slot still open, in opening order, ignoring failures; hands
// the console back (finishConsole: the rows still on the screen reach
// standard error, or the display's cursor moves to a fresh line) without
// clearing or changing what it shows; ends the process with `exitStatus`
// (or, for a run inside the process, goes back to its caller:
// control/run_frame.h).
[[noreturn]] void normalEnd(int exitStatus);

}  // namespace tolvek
