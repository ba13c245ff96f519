// SPDX-License-Identifier: MIT
// The console operations of the converter: clear, write at the cursor, end a
// line, write a console line with the fit rule. They keep the screen model
// and bring the host's display up to date after each operation, through the
// view of it that fits the display (console/screen_view.h); without a
// display, each row with text goes to standard error once, as it leaves the
// screen or at the end (see Screen::rowLog). They cannot fail.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.h"
#include "text/text.h"

namespace tolvek {

// Blanks the screen and puts the cursor at row 1, column 1. The first console
// operation of a run also learns the display's width.
void clearConsole();

// Places the text's bytes at the cursor (command bytes act, see screen.h).
// The failure report is written with it, as a view of its bytes
// (Text::view), which takes no room in the store.
void writeConsoleText(const Text& text);

// Cursor to column 1 of the next row.
void endConsoleLine();

// The fit rule, then writeConsoleText, then endConsoleLine.
void writeConsoleLine(const Text& text);

// Hands the display back as the process ends: the rows still on the screen
// reach standard error, or the display's cursor moves to a fresh line.
void finishConsole();

// A console of a fresh process that never opens the display: its rows, as
// they would reach standard error without one, are appended to `rows`
// instead (no character set applied: the console's own bytes, each row
// ended by '\n'). For a run inside the process (control/run_frame.h).
void detachConsole(std::vector<std::uint8_t>* rows);

}  // namespace tolvek
