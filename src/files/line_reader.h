// SPDX-License-Identifier: MIT
// Reading text files as lines: open a slot, test for the end of the data,
// deliver the next line, close. A line ends at CR (the LFs right after it are
// consumed too); a lone LF is data; 1Ah ends the data; a line holds at most
// 255 bytes. The file is read in blocks of 128 bytes.
//
// A longer line is cut after its 255th byte and the next line starts with
// the 256th byte, read by the same rules from there: a line end right after
// the 255th byte therefore yields an extra, empty line.
#pragma once

#include "failure/locations.h"
#include "text/text.h"

namespace tolvek {

// Opens the named file (or device) for reading in `slot` and loads its first
// block. Fails with 64 (empty name), 55 (slot open), 14 (store full), 54 (a
// device that cannot be read) or the operating system's code; a failed open
// leaves the slot free.
void openForReading(int slot, const Text& name, Location where);

// The most bytes a line holds.
inline constexpr int maxLineLength = 255;

// True when the slot's next byte would be a 1Ah or there is none. Consumes
// nothing. Fails with 52 (slot not open) or 54 (slot open for writing).
bool atEnd(int slot, Location where);

// The next line, without its line end. Fails with 62 at end of data, 52, 54,
// 14, or the operating system's code. The line is a text at the arena's
// top, made from the reader's work area once the line is whole; a store too
// full for it fails with 14 after the line's bytes are consumed.
Text readLine(int slot, Location where);

// Closes the slot and frees its number; a number that is not open is no
// failure. A close the operating system refuses still frees the slot, then
// fails with its code.
void closeSlot(int slot, Location where);

}  // namespace tolvek
