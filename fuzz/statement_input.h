// SPDX-License-Identifier: MIT
// How the statement-mode fuzz target's input bytes become a folder and a
// command line: every name comes from a small alphabet that stays inside the
// scratch folder (statements and reports that differ only in letter case, a
// settings file, a subfolder), every file is a statement's bytes, a
// read-only one, a symbolic link (to another name, to itself, to nothing)
// or a folder, and the arguments are spellings of those names.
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

struct StatementInput {
  std::vector<FileToMake> files;  // "sub" is always there, a folder
  std::vector<std::string> arguments;
};

// Byte 0: how many files (1 to 6). Each file: a byte choosing its name
// (a name already made is skipped), a byte choosing its kind, then for a
// link a byte choosing its target, for a regular or read-only file two
// bytes of length (high first) and its bytes. Each byte left chooses an
// argument, up to eight; with none, the argument is ".".
StatementInput readStatementInput(const std::uint8_t* data, std::size_t size);

// The subfolder every input has; the base names of its statements are
// none of the top-level ones, so an outcome line's name tells its file.
inline constexpr const char* subfolder = "sub";

}  // namespace tolvek::fuzz
