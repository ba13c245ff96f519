// SPDX-License-Identifier: MIT
// The command line. The converter takes no arguments: it reads tolvek_m.ini
// in the current folder. "--help" and "--version" alone are answered on the
// standard streams; anything else is refused, so that a file name given by
// habit never starts a conversion of whatever tolvek_m.ini names. Each answer
// comes before the console, the settings file or any other file is touched.
#pragma once

#include <cstdint>

namespace tolvek {

// The status of a refused command line, apart from the run's own statuses
// (0, 1 and the failure codes, none of which is 2).
inline constexpr int exitWrongArguments = 2;

enum class ArgumentsVerdict : std::uint8_t { convert, help, version, refuse };

// The verdict on main's argument list: `count` entries, the first of them the
// program's own name. Looks at nothing but the arguments.
ArgumentsVerdict judgeArguments(int count, const char* const* arguments);

// Returns at once for `convert`. Otherwise writes the usage or the version
// to standard output and ends with status 0, or writes the refusal to
// standard error and ends with exitWrongArguments.
void answerArguments(ArgumentsVerdict verdict);

}  // namespace tolvek
