// SPDX-License-Identifier: MIT
// The run sequence: clear the console, learn the two file names from the
// settings file, open the statement and the report, pass every statement line
// to the line step, close both, end. Does not return.
#pragma once

#include "text/held_text.h"

namespace tolvek {

// The longest line the settings scan can keep: a whole line of the reader.
inline constexpr std::int16_t settingsNameLength = 255;

struct SettingsNames {
  HeldText<settingsNameLength> statementName;  // the last line containing ".htm"
  HeldText<settingsNameLength> reportName;     // the last other line containing ".txt"
};

// Reads the settings file "tolvek_m.ini" in slot 1 and closes it.
void scanSettings(SettingsNames& names);

// The whole run, from clearing the console to normalEnd, with the names
// `learnNames` gives (in the run's place of the settings scan).
[[noreturn]] void runConverterWith(void (*learnNames)(SettingsNames& names));

// The run a process with no arguments makes: the names from the settings
// file.
[[noreturn]] void runConverter();

}  // namespace tolvek
