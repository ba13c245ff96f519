// SPDX-License-Identifier: MIT
// How the statement-mode fuzz target's input bytes become a folder, a
// command line and the character set its outcome lines are shown in: every
// file name comes from a small alphabet that stays inside the scratch
// folder (statements and reports that differ only in letter case, a
// settings file, a subfolder), every file is a statement's bytes, a
// read-only one, a symbolic link (to another name, to itself, to nothing)
// or a folder, and the arguments are the options, spellings of those names
// (relative, absolute, through "..", with trailing slashes), an empty one
// and names too long for the system. No argument leads to a statement
// outside the folder: ".." is its parent, which holds none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvek::fuzz {

enum class FileKind { regular, readOnly, link, loop, dangling, folder };

struct FileToMake {
  std::string name;  // relative to the scratch folder
  FileKind kind = FileKind::regular;
  std::string bytes;   // regular, readOnly
  std::string target;  // link: as the link holds it, relative to its folder
};

// The character sets the outcome lines may be shown in, each a Russian
// locale's (ru_RU.UTF-8, ...), as iconv and localedef name them.
inline constexpr const char* displaySets[] = {"UTF-8", "CP1251", "KOI8-R", "IBM866"};

struct StatementInput {
  std::vector<FileToMake> files;  // "sub" is always there, a folder
  // Spelled from the scratch folder; one that begins with absoluteMark has
  // the folder's absolute path in its place.
  std::vector<std::string> arguments;
  int displaySet = 0;  // of displaySets
};

// Byte 0: how many files (1 to 6), and from its sixths the character set
// (byte 0 / 6, modulo 4). Each file: a byte choosing its name (a name
// already made is skipped), a byte choosing its kind, then for a link a
// byte choosing its target, for a regular or read-only file two bytes of
// length (high first) and its bytes. Each byte left chooses an argument, up
// to eight; with none, the argument is ".".
StatementInput readStatementInput(const std::uint8_t* data, std::size_t size);

// The scratch folder's own name, in its parent (so that "../work" leads
// back into it), and the mark an absolute argument begins with.
inline constexpr const char* scratchName = "work";
inline constexpr const char* absoluteMark = "<scratch>";

// The argument as the command line gives it, the scratch folder at
// `scratchPath`.
std::string spelledIn(const std::string& argument, const std::string& scratchPath);

// The subfolder every input has; the base names of its statements are
// none of the top-level ones, so an outcome line's name tells its file.
inline constexpr const char* subfolder = "sub";

}  // namespace tolvek::fuzz
