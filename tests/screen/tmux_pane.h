// SPDX-License-Identifier: MIT
// Runs the real converter in a real terminal emulator: a detached tmux
// session (80 columns by 25 rows unless told) on a private socket, so that
// tests run in parallel and never meet a user's own tmux server. Gives back
// the screen as tmux holds it, row by row.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace screen {

// The tmux program, or empty when this machine has none.
std::string tmuxPath();

// Standard input through a pipe that the test feeds in two parts, with the
// terminal resized between them: `first`, then, once the pane shows
// `waitFor`, the new size, then `rest` and the end of the input.
struct Feed {
  std::string first;
  std::string waitFor;
  int columns = 80;
  int rows = 25;
  std::string rest;
};

struct PaneOptions {
  // Standard output and error of the converter go to stdout.txt and
  // stderr.txt in the folder instead of the terminal.
  bool redirectStreams = false;
  int columns = 80;
  int rows = 25;
  // LANG in the pane (LC_ALL, LC_CTYPE and LANGUAGE are unset); none when
  // empty, which is the C locale. LOCPATH too when not empty.
  std::string locale = "C.UTF-8";
  std::string localePath;
  std::string term;  // TERM in the pane when not empty; tmux's own otherwise
  // A program, with its arguments, that the pane runs with the converter's
  // path as its last argument, in place of the converter itself.
  std::vector<std::string> launcher;
  std::optional<Feed> feed;
};

struct PaneResult {
  int exitStatus = -1;
  // The pane's rows as UTF-8 text, trailing blanks dropped.
  std::vector<std::string> rows;
  // Where the terminal's cursor stood when the converter had ended (from 1):
  // the shell's next prompt starts there.
  int promptRow = 0;
  int promptColumn = 0;
  bool finished = false;  // false: the run or its drawing never completed
};

// Runs the converter with `folder` as its working directory, waits for it
// to end and for tmux to draw everything it wrote. After the run the pane
// prints the marker "PROMPT>" the way a shell prints its prompt; its place
// is reported and it is blanked out of `rows`.
PaneResult runInPane(const std::string& converter, const std::string& folder,
                     const PaneOptions& options = {});

}  // namespace screen
