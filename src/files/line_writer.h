// SPDX-License-Identifier: MIT
// Writing report lines: create (or empty) the report in a slot and hand each
// line to the operating system at once, its bytes in one write and CR LF in a
// second, with nothing held back, so that the file always holds every byte
// accepted so far. Device names send the lines to the screen, nowhere, or a
// printer or serial port.
#pragma once

#include "failure/locations.h"
#include "text/text.h"

namespace tolvek {

// Creates the file or empties an existing one and opens it for writing in
// `slot`. Fails with 64, 55, 14 or the operating system's code (75 for a
// read-only file or a folder, 76 for a missing folder); a failed open leaves
// the slot free and the file as it was.
void openForWriting(int slot, const Text& name, Location where);

// Writes the line and CR LF. Fails with 52 (slot not open), 54 (slot open
// for reading, or the keyboard), 61 (the system accepted only part of a
// write: the accepted bytes stay) or the operating system's code.
void writeLine(int slot, const Text& line, Location where);

}  // namespace tolvek
