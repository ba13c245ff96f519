// SPDX-License-Identifier: MIT
// The Win32 display's decisions that need no Windows header, so that the
// backend's tests can check them as a table.
#pragma once

namespace tolvek::win32 {

// A console window that the converter alone is attached to (started from
// Explorer, say) closes the moment the converter exits, taking a shown
// message with it. Then, and only when the run showed any text, the display
// waits for a key first; but only where a key can come: the window station
// is interactive (not a service's or a hidden scheduled task's), and
// standard input is that console (not a file or pipe someone else feeds).
// Started from cmd, a script or the folder script, the console has more
// processes, and nothing waits.
constexpr bool waitsForKeyAtEnd(unsigned long consoleProcesses, bool textShown,
                                bool interactiveStation, bool inputIsConsole) {
  return consoleProcesses == 1 && textShown && interactiveStation && inputIsConsole;
}

}  // namespace tolvek::win32
