// SPDX-License-Identifier: MIT
// Operating-system services: the only door from the converter to files,
// devices, the screen, the standard streams and the process. Plain functions
// over plain values; one source file per host implements them (posix.cpp,
// win32.cpp), and the unit tests link an in-memory fake instead. All three
// keep the contracts below; tests/system runs the same cases against the fake
// and the host's backend.
//
// File services return 0 on success or an MS-DOS error number (2 file not
// found, 3 path not found, 5 access denied, 6 invalid handle, ...; see
// system/error_table.h). A host error that no MS-DOS number fits comes back
// as dos::unmapped, which the error table turns into failure code 51. A
// failure of the device itself is not returned: the backend reports it to the
// device-failure hook during the call, as the original host's critical-error
// handler did, and that mark outranks whatever the call returns beside it
// (dos::unmapped, another number, or even 0).
//
// A file another run holds is refused with 32, the sharing violation, which
// the error table turns into 51. The Win32 backend reports Windows' own
// sharing violation as the device-failure kind of that name instead, which
// gives the same 51.
#pragma once

#include <cstdint>

#include "system/devices.h"

namespace tolvek::os {

using Handle = std::intptr_t;

// Makes the process safe to run in, before anything else: a standard stream
// that is closed is opened on the null device, so that no file takes its
// place, and a write the system refuses (a file-size limit, a pipe nobody
// reads) comes back as an error instead of ending the process.
void prepareProcess();

// Opens an existing file for reading only; never creates one. `name` is
// zero-terminated, as prepared by the file-name rule, and its ASCII letters
// match either case. On success stores a new handle, at the file's first
// byte, in `*handle`; from then to its close, other runs may read the file
// but not make it their report. On failure leaves `*handle` unchanged: 2 when
// the folder exists but the file does not, 3 when the folder part names no
// folder, 5 for a folder or (on Windows) a name the system reserves for a
// device, 32 when another run writes the file.
int openFile(const char* name, Handle* handle);

// Creates a file with ordinary attributes, or empties an existing one (found
// as by openFile, whatever the case of its letters) to 0 bytes, and opens it
// for writing. On success stores the new handle in `*handle`; from then to
// its close, no other run may read or write the file. On failure leaves
// `*handle` unchanged: 5 for a read-only file or a folder, which stay as they
// were; 3 when the folder part names no folder. The file is opened first and
// emptied only after these checks, so an input never loses a byte: 5 when it
// is a file openFile opened in this process, or standard input that
// openDevice opened as the keyboard (the file itself, through a link,
// another spelling or another case of its letters: the open file is
// compared, never a path), and for every name once an input's identity could
// not be had; 32 when another run reads or writes it; 5 for a name the
// system reserves for a device (Windows). A link to any other file is
// followed.
int createFile(const char* name, Handle* handle);

// Opens a device: the keyboard (standard input) for reading, a device the
// host opens at a path of its own (a printer, a serial port: see
// system/devices.h) for reading or writing. Nothing else is opened: the
// screen, the null device, Device::none and the keyboard for writing give
// dos::unmapped (the converter never asks for them). On success stores a new
// handle in `*handle`; on failure leaves it unchanged. Standard input opened
// so is an input as a file openFile opened is: held the same way, and never a
// report.
int openDevice(Device device, bool forWriting, Handle* handle);

// Reads up to `wanted` bytes from the handle's position on, and moves past
// them. On success `*delivered` is the count read: `wanted`, or fewer only
// where the data ends (0 at the end), so a short count always means the end.
// On failure `*delivered` is 0; the buffer may hold anything and the position
// is lost. A handle not opened for reading fails.
int readFile(Handle handle, std::uint8_t* buffer, int wanted, int* delivered);

// Writes `count` bytes in one call at the handle's position. On success
// `*accepted` is how many of them were taken: all, or fewer (possibly none)
// when the disk is full, which is no error. On failure `*accepted` is 0,
// whatever reached the file. A handle not opened for writing fails.
int writeFile(Handle handle, const std::uint8_t* bytes, int count, int* accepted);

// Closes a handle from openFile, createFile or openDevice. The handle is
// gone afterwards whatever the result: an error (data that could not be
// written out, say) is reported, but the handle is not to be closed again.
int closeFile(Handle handle);

// The routine the backend calls, inside a file service, when the device
// itself fails, with a device-failure kind 0 to 15. Answering returns to the
// call; the user is never asked.
using DeviceFailureHook = void (*)(int kind);
void setDeviceFailureHook(DeviceFailureHook hook);

// The operating system's major version number.
int majorVersion();

// Asks once, at start, for the memory the converter needs. False: refuse.
bool memoryAvailable(std::int32_t bytes);

// Writes bytes to the standard output stream (start-up refusals only).
void writeStandardOutput(const std::uint8_t* bytes, int count);

// Writes bytes to the standard error stream (console text without a display).
void writeStandardError(const std::uint8_t* bytes, int count);

// The text display. displayOpen learns whether there is a display at all and
// how many columns it has (80 when it cannot tell); every other display call
// is made only after it said yes. Rows and columns are the display's own,
// counting from 1; the console decides which part of its 25-row screen they
// show. The display is the terminal or console itself, never the standard
// streams.
bool displayOpen(int* columns);
// The display's size now (it may change during the run): rows and columns.
void displaySize(int* rows, int* columns);
// Blanks the whole display, light grey on black.
void displayClear();
// Draws the display's character for `byte` in that cell: Windows-1251 glyphs
// from 80h up where the display can show them. No byte ever acts on the
// display as a control of its own; the console has already obeyed the
// command bytes. The display's cursor may be anywhere afterwards.
void displayPut(int row, int column, std::uint8_t byte);
// Rows 1 to `rows` up by `count` (less than `rows`, or all of them); the
// rows left at the bottom become blank, the rows below `rows` stay.
void displayScroll(int rows, int count);
// Puts the display's cursor there; ends every console operation, so output
// held back may be written out here.
void displayCursor(int row, int column);
void displayBeep();
// Called once as the process ends, with the cursor where the console left
// it and whether the run showed any text. A cursor not in column 1 moves to
// the start of the next line, so that the shell's prompt neither overwrites
// nor joins the last text. A window that closes with the process keeps
// shown text until a key is pressed.
void displayClose(int row, int column, bool textShown);
// Called by the failure report just before the process ends, with its code
// and location number: the display's close may show the closing hint made
// for that failure (statement_host.h, setClosingHint).
void displayFailed(int code, int location);
// Without a display: console rows to standard error, each byte as its
// display glyph in the character set the user's locale names (UTF-8 on
// Windows), where a '\n' (never a cell) ends a row.
void writeConsoleRows(const std::uint8_t* rows, int count);

// Ends the process with `status`. The fake backend ends the run inside the
// process instead, so that a test can look at the files and the screen after
// a whole run.
[[noreturn]] void exitProcess(int status);

}  // namespace tolvek::os
