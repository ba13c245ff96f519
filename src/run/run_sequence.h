// SPDX-License-Identifier: MIT
// The run sequence: clear the console, learn the two file names from the
// settings file, open the statement and the report, pass every statement line
// to the line step, close both, end. Does not return.
#pragma once

#include "text/text.h"

namespace tolvek {

struct SettingsNames {
  Text statementName;  // the last line containing ".htm"
  Text reportName;     // the last other line containing ".txt"
};

// Reads the settings file "tolvek_m.ini" in slot 1 and closes it.
void scanSettings(SettingsNames& names);

// The whole run, from clearing the console to normalEnd.
[[noreturn]] void runConverter();

}  // namespace tolvek
