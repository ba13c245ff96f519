// SPDX-License-Identifier: MIT
#include "system/terminal_stream.h"

namespace tolvek {

namespace {

// Light grey on black, as the console's text is; every batch starts with it
// and ends with the terminal's own colours again, so that a run stopped by
// the break key leaves the shell's colours alone.
void beginBatch(TerminalStream& stream) {
  if (stream.pending.empty()) {
    stream.pending += "\x1b[0;37;40m";
  }
}

void moveTo(TerminalStream& stream, int row, int column) {
  if (row == stream.cursorRow && column == stream.cursorColumn) {
    return;
  }
  stream.pending += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  stream.cursorRow = row;
  stream.cursorColumn = column;
}

}  // namespace

void terminalClear(TerminalStream& stream) {
  beginBatch(stream);
  stream.pending += "\x1b[H\x1b[2J";
  stream.cursorRow = 1;
  stream.cursorColumn = 1;
}

void terminalPut(TerminalStream& stream, int row, int column, std::uint8_t byte) {
  beginBatch(stream);
  moveTo(stream, row, column);
  const DisplayCharacter& character = stream.charset->characters[byte];
  stream.pending.append(character.bytes, character.length);
  // In the last column a terminal holds the wrap back until the next
  // character: where its cursor stands then is its own affair.
  if (character.oneColumn && column < stream.columns) {
    ++stream.cursorColumn;
  } else {
    stream.cursorRow = stream.cursorColumn = 0;
  }
}

void terminalScroll(TerminalStream& stream, int rows, int count) {
  beginBatch(stream);
  stream.pending += "\x1b[1;" + std::to_string(rows) + 'r';
  // Setting the region homes the cursor on some terminals and not others.
  stream.cursorRow = stream.cursorColumn = 0;
  moveTo(stream, rows, 1);
  for (int i = 0; i < count; ++i) {
    stream.pending += "\033D";  // index: down a row, scrolling at the region's foot
  }
  stream.pending += "\x1b[r";
  stream.cursorRow = stream.cursorColumn = 0;
}

void terminalBeep(TerminalStream& stream) {
  beginBatch(stream);
  stream.pending += '\a';
}

void terminalCursor(TerminalStream& stream, int row, int column) {
  if (stream.pending.empty() && row == stream.cursorRow && column == stream.cursorColumn) {
    return;
  }
  beginBatch(stream);
  moveTo(stream, row, column);
  stream.pending += "\x1b[0m";
}

}  // namespace tolvek
