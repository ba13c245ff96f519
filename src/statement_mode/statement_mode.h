// SPDX-License-Identifier: MIT
// The command line of the converter: with no arguments, the run the
// settings file describes; "--help" or "--version" alone, answered; else
// statements and folders, each statement converted inside this process into
// the report of the same base name with .txt beside it, one outcome line
// per statement on standard output as it finishes.
#pragma once

#include <string>
#include <vector>

namespace tolvek {

// The status of a refused command line, apart from the run's own statuses
// (0, 1 and the failure codes, none of which is 2).
inline constexpr int exitWrongArguments = 2;

// Converts what `arguments` (the program's arguments after its own name)
// name and gives the exit status; for --help and --version, writes the
// answer and gives 0. Not for an empty list: that is the settings-file run.
// Needs the device-failure answer installed.
int runStatementMode(const std::vector<std::string>& arguments);

}  // namespace tolvek
