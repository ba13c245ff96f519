// SPDX-License-Identifier: MIT
// The services the statement mode needs beside the converter's own (os.h):
// the command line as the user typed it, the facts of a path, a folder's
// entries, a file's bytes for the checks made before a conversion, the
// interrupt key, and the state one run leaves in the backend. Paths are
// bytes on POSIX and UTF-8 on Windows, where every call goes through the
// wide-character API, so any name the host allows passes unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvek::os {

// The program's arguments after its own name. POSIX: argv as it is. Windows:
// the wide command line, each argument in UTF-8, and an argument with * or ?
// in its last component replaced by the names it matches (in byte order),
// since cmd leaves that to the program; one that matches nothing stays.
std::vector<std::string> programArguments(int argc, char** argv);

struct PathFacts {
  bool exists = false;   // anything by that name, a dangling link too
  bool link = false;     // the name itself is a symbolic link
  bool folder = false;   // what it leads to is a folder
  bool regular = false;  // what it leads to is a regular file
  std::uint64_t size = 0;
  // Which file it leads to (device and inode, volume and file index); only
  // when `identified`.
  bool identified = false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

PathFacts pathFacts(const std::string& path);

// Both lead to one file that exists.
bool sameFile(const PathFacts& a, const PathFacts& b);

// A path as the host compares names: as it is on POSIX, its letters in one
// case on Windows, whose names ignore letter case.
std::string nameKey(const std::string& path);

// The names of a folder's entries but "." and "..", hidden ones too, in no
// order. False when it cannot be listed.
bool listFolder(const std::string& path, std::vector<std::string>* names);

// Hands the file's bytes to `piece` in pieces, from first to last. False
// when it cannot be opened or read; the pieces handed so far stand.
bool readPieces(const std::string& path,
                void (*piece)(void* context, const std::uint8_t* bytes, int count), void* context);

// The separator a folder and a name are joined with.
char pathSeparator();

// From now on, an interrupt (Ctrl+C) is noted instead of ending the process.
void watchInterrupt();
bool interruptRequested();
// The exit status of a process ended by an interrupt on this host.
int interruptedStatus();

// Forgets the files earlier runs of this process opened, as the input guard
// of createFile knows them: each run starts as a fresh process does.
void forgetOpenedFiles();

// Called once at the end of the statement mode when it wrote outcome lines:
// a console window that closes with the process (started by a drag onto
// the .exe in Explorer) keeps them, with `prompt` (UTF-8) after them, until
// a key is pressed, by the rule the display's end follows. Nothing on POSIX.
void holdOutcomes(const std::string& prompt);

// Whether the user reads Russian: on POSIX LC_ALL, else LC_MESSAGES, else
// LANG begins with "ru"; on Windows the user's interface language.
bool userLanguageIsRussian();

// Whether the character set text is shown in has Cyrillic letters: the
// locale's on POSIX; always on Windows.
bool canShowCyrillic();

// Windows-1251 text (the program's own messages) as the host shows it: in
// the locale's character set on POSIX, '?' for what it lacks; in UTF-8 on
// Windows.
std::string userText(const std::string& windows1251);

// Writes text to standard output (or error): as it is on POSIX; on Windows
// UTF-8 that goes to a console window as its characters, elsewhere as it is.
void writeText(bool toError, const std::string& text);

// The console rows one statement's run left (the console's own bytes, each
// row ended by '\n', as the detached console kept them), with the name its
// outcome line gives the statement. Where the outcome lines are what the
// user sees of the runs, their WHAT says it and this does nothing; the page
// also draws the rows on its 80x25 screen.
void statementConsole(const std::string& shown, const std::vector<std::uint8_t>& rows);

}  // namespace tolvek::os
