// SPDX-License-Identifier: MIT
// The ground a contract case of the system services stands on, made and
// looked at without the services under test. Each contract executable links
// one implementation: the fake's map, or a fresh folder of the host made the
// current one. Names are plain ASCII with '/' between folder and file.
#pragma once

#include <optional>
#include <string>

namespace tolvek::contract {

// Starts a case on empty ground: no files, no folders, nothing open.
void reset();

// Ends a case, taking away whatever it made.
void clear();

void makeFile(const std::string& name, const std::string& bytes);
void makeReadOnly(const std::string& name);
void makeFolder(const std::string& name);

// Another run holds the file until the case ends, reading it or writing it,
// as a run of the converter holds its inputs and its report.
void holdAsAnotherRun(const std::string& name, bool writing);
// The other runs end: every file held so is free again.
void releaseHolds();

// Standard input is the file until the case ends.
void standardInputFrom(const std::string& name);

// The bytes of the file spelled exactly so; nothing when there is none.
std::optional<std::string> bytesOf(const std::string& name);

// Where the hosts legitimately differ, what this implementation does; the
// statement host's cases expect each host's own answer from it.
struct HostRules {
  bool namesIgnoreCase = false;  // a name is found in any letter case (Windows)
  bool symbolicLinks = false;    // makeLink can make one (not under Wine)
  // captureStandardStream can move standard output and error to a file or
  // a pipe: not where they are the JavaScript host's (Emscripten's dup2
  // opens a descriptor's path again, and a pipe has none); the end-to-end
  // suite under Node.js compares the outcome lines there.
  bool standardStreamsMovable = true;
};
HostRules hostRules();

// A symbolic link `name` to `target` (a path from the current folder),
// which need not exist; only where hostRules().symbolicLinks.
void makeLink(const std::string& name, const std::string& target);

// The file is hidden as the host hides names: on Windows by its
// attribute; on POSIX a name that begins with a dot already is.
void makeHidden(const std::string& name);

// Standard output (or error) goes to a fresh file, or a pipe, until
// capturedOutput() puts it back and gives what reached it; only where
// hostRules().standardStreamsMovable.
void captureStandardStream(bool error, bool pipe);
std::string capturedOutput();

}  // namespace tolvek::contract
