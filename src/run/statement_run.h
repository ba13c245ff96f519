// SPDX-License-Identifier: MIT
// One statement converted inside the process, as a process with no
// arguments converts it whose settings file names it and its report: the
// run starts from a fresh process's state, its names are those of such a
// settings file ("statement.htm", "report.txt"), which lead to the real
// statement and report as spelled (system/file_alias.h), and its end comes
// back here. Its console is detached: what it would show is kept.
#pragma once

#include <string>

#include "control/run_result.h"

namespace tolvek {

// `statementPath` and `reportPath` are host paths (bytes on POSIX, UTF-8 on
// Windows). No settings file is read.
RunResult runStatement(const std::string& statementPath, const std::string& reportPath);

}  // namespace tolvek
