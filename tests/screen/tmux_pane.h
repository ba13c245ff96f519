// Runs the real converter in a real terminal emulator: a detached tmux
// session of 80 columns by 25 rows on a private socket, so that tests run in
// parallel and never meet a user's own tmux server. Gives back the screen as
// tmux holds it, row by row.
#pragma once

#include <string>
#include <vector>

namespace screen {

// The tmux program, or empty when this machine has none.
std::string tmuxPath();

struct PaneOptions {
  // Standard output and error of the converter go to stdout.txt and
  // stderr.txt in the folder instead of the terminal.
  bool redirectStreams = false;
};

struct PaneResult {
  int exitStatus = -1;
  // The 25 rows as UTF-8 text, trailing blanks dropped.
  std::vector<std::string> rows;
  // Where the terminal's cursor stood when the converter had ended (from 1):
  // the shell's next prompt starts there.
  int promptRow = 0;
  int promptColumn = 0;
  bool finished = false;  // false: the run or its drawing never completed
};

// Runs the converter with `folder` as its working directory under
// LANG=C.UTF-8, waits for it to end and for tmux to draw everything it wrote.
// After the run the pane prints the marker "PROMPT>" the way a shell prints
// its prompt; its place is reported and it is blanked out of `rows`.
PaneResult runInPane(const std::string& converter, const std::string& folder,
                     const PaneOptions& options = {});

}  // namespace screen
