// SPDX-License-Identifier: MIT
// The bytes that draw the console on an ECMA-48 terminal, gathered for one
// console operation, and where the terminal's cursor stands after them.
// Pure: the POSIX display sends them to /dev/tty. A character that is not
// surely one column wide (display_charset.h) leaves the cursor unknown, so
// the next one is placed by absolute position and the text never drifts.
#pragma once

#include <string>

#include "system/display_charset.h"

namespace tolvek {

struct TerminalStream {
  const DisplayCharset* charset = nullptr;
  int columns = 80;  // the terminal's width now
  std::string pending;
  int cursorRow = 0;  // where the cursor stands after `pending`; 0: not known
  int cursorColumn = 0;
};

// The whole terminal blank, cursor home.
void terminalClear(TerminalStream& stream);

// The character for `byte` in that cell.
void terminalPut(TerminalStream& stream, int row, int column, std::uint8_t byte);

// Rows 1 to `rows` up by `count` inside a scrolling region; the rows below
// stay.
void terminalScroll(TerminalStream& stream, int rows, int count);

void terminalBeep(TerminalStream& stream);

// The cursor to that cell; ends the batch: the bytes gathered are then
// complete, with the terminal's own colours restored at their end. Empty
// when nothing changed since the last batch.
void terminalCursor(TerminalStream& stream, int row, int column);

}  // namespace tolvek
