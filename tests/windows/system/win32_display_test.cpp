// SPDX-License-Identifier: MIT
// The Win32 display's decision to keep a closing console window until a key
// is pressed, as a table.
#include "system/win32_display.h"

#include <gtest/gtest.h>

namespace {

TEST(Win32Display, waitsForAKeyOnlyInAWindowOfItsOwnThatShowedText) {
  struct Case {
    const char* name;
    unsigned long processes;
    bool textShown;
    bool interactive;
    bool inputIsConsole;
    bool waits;
  };
  const Case cases[] = {
      {"started from Explorer, a message shown", 1, true, true, true, true},
      {"started from Explorer, nothing shown", 1, false, true, true, false},
      {"started from cmd or a script", 2, true, true, true, false},
      {"the folder script: cmd and its loop", 3, true, true, true, false},
      {"a hidden window station (a service)", 1, true, false, true, false},
      {"standard input from a file or pipe", 1, true, true, false, false},
      {"no console process list", 0, true, true, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        tolvek::win32::waitsForKeyAtEnd(c.processes, c.textShown, c.interactive, c.inputIsConsole),
        c.waits)
        << c.name;
  }
}

}  // namespace
