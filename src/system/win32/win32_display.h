// SPDX-License-Identifier: MIT
// The Win32 display's decisions that need no Windows header, so that the
// backend's tests can check them as a table.
#pragma once

#include <string>
#include <vector>

namespace tolvek::win32 {

// What the display learns about the console it found.
struct ConsoleFacts {
  unsigned long processes = 0;   // attached to it, the converter among them; 0: unknown
  bool outputIsConsole = false;  // standard output is that console
  bool errorIsConsole = false;   // standard error is that console
  bool inputIsConsole = false;   // standard input is that console
  bool windowVisible = false;    // its window is shown on the desktop
  // Running under Wine, which draws the console of a program started from
  // a terminal on that terminal, behind a window it keeps hidden.
  bool underWine = false;
  bool interactiveStation = false;  // not a service's or a hidden scheduled task's
};

// Whether anyone can see what is drawn on the console. One the converter
// alone is attached to, that is neither its standard output nor its
// standard error, and whose window is hidden, is drawn nowhere: Wine makes
// such a console for a program started from a terminal with both output
// streams redirected. The console text then goes to standard error instead.
// A console shared with other processes (cmd, a script) is theirs, and is
// taken to be seen as it always was.
constexpr bool consoleIsSeen(const ConsoleFacts& facts) {
  return facts.processes != 1 || facts.outputIsConsole || facts.errorIsConsole ||
         facts.windowVisible;
}

// A console window that the converter alone is attached to (started from
// Explorer, say) closes the moment the converter exits, taking a shown
// message with it. Then, and only when the run showed any text, the display
// waits for a key first; but only where the message was seen and a key can
// come: standard error is that console, drawn in a visible window or on
// the terminal under Wine (not a console whose output streams someone else
// reads, which would wait with nothing on the screen), the window station
// is interactive, and standard input is that console (not a file or pipe
// someone else feeds). Started from cmd, a script or the folder script,
// the console has more processes, and nothing waits.
constexpr bool waitsForKeyAtEnd(const ConsoleFacts& facts, bool textShown) {
  return facts.processes == 1 && textShown && facts.errorIsConsole &&
         (facts.windowVisible || facts.underWine) && facts.interactiveStation &&
         facts.inputIsConsole;
}

// The closing hint is shown only for the failure it was made for, and only
// where the run waits for a key: in the window the converter alone owns,
// which a double click in Explorer opens (no settings file beside the
// .exe). Under cmd the screen is the shell's, and stays as it was.
struct ClosingHintFacts {
  bool given = false;  // setClosingHint was called, with a text
  int code = 0;
  int location = 0;
  bool failed = false;  // the run ended with a failure report
  int failedCode = 0;
  int failedLocation = 0;
};
constexpr bool showsClosingHint(const ClosingHintFacts& hint, bool waitsForKey) {
  return waitsForKey && hint.given && hint.failed && hint.code == hint.failedCode &&
         hint.location == hint.failedLocation;
}

// The hint's rows in a window `columns` wide: broken at blanks, a word
// longer than a row cut at the row's end; no row begins with the blank it
// was broken at.
std::vector<std::wstring> hintRows(const std::wstring& text, int columns);

// One line of text (no line end) in a window `columns` wide, for a console
// the converter alone is attached to: as it is where it fits, else broken
// as the hint is, its leading blanks kept on its first row and each further
// row indented by two blanks more, so that it reads as the line it
// continues. Where no indent fits, it is broken as the hint.
std::vector<std::wstring> lineRows(const std::wstring& line, int columns);

}  // namespace tolvek::win32
