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

}  // namespace tolvek::contract
