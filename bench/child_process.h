// SPDX-License-Identifier: MIT
// How the benchmark drivers (bench_table, statement_table) start the
// programs they measure: in a folder, in a new session with no terminal,
// the standard streams on /dev/null (standard output on a file when
// asked), as the converter runs unattended; and a program's own peak
// resident memory, read as it ends.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts `command` (found on PATH when it has no slash) in `folder`;
// `traced`: stopped at its start for ptrace; `output`: the file standard
// output goes to, emptied first (empty: /dev/null). Ends this process when
// it cannot fork.
pid_t startChild(const std::vector<std::string>& command, const std::string& folder, bool traced,
                 const std::string& output = "");

// "status N", "signal N" or the raw wait status.
std::string statusText(int status);

// The peak resident memory (VmHWM, KiB) of `command` run in `folder`, read
// under ptrace as it ends: ru_maxrss would also count the driver's own
// forked copy from before the exec. `status` gets its wait status.
long peakResidentOf(const std::vector<std::string>& command, const std::string& folder,
                    int* status);
