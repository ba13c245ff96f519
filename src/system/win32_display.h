// The Win32 display's decisions that need no Windows header, so that the
// backend's tests can check them as a table.
#pragma once

namespace tolvek::win32 {

// A console window that the converter alone is attached to (started from
// Explorer, say) closes the moment the converter exits, taking a shown
// message with it: then, and only when the run showed any text and the
// window can be seen at all (an interactive window station, not a service's
// or a scheduled task's hidden one, where no key will ever come), the
// display waits for a key first. Started from cmd, a script or the folder
// script, the console has more processes, and nothing waits.
constexpr bool waitsForKeyAtEnd(unsigned long consoleProcesses, bool textShown,
                                bool interactiveStation) {
  return consoleProcesses == 1 && textShown && interactiveStation;
}

}  // namespace tolvek::win32
