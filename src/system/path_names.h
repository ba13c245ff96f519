// SPDX-License-Identifier: MIT
// The parts of a path as this host names them, and names compared as the
// original host compared them (ASCII letters in either case): the rules the
// statement mode's code shares, each written once. Pure functions over the
// bytes (or UTF-8 on Windows); nothing is looked up.
#pragma once

#include <cstddef>
#include <string>

#include "system/ascii_case.h"

namespace tolvek::os {

// Where the last component of `path` begins: after its last separator ('/',
// and '\' on Windows) or, on Windows, after the drive it starts with
// ("C:name": a byte other than a separator, then a colon).
std::size_t nameStart(const std::string& path);

// The last component of `path`.
std::string baseName(const std::string& path);

// The folder part of `path` with its separator, or "." when it has none.
std::string folderOf(const std::string& path);

// `name` inside `folder`, with a separator between unless `folder` ends in
// one, is a bare drive ("C:" + "a.htm" is "C:a.htm", in that drive's
// current folder) or is empty (the current folder: `name` alone).
std::string joined(const std::string& folder, const std::string& name);

// `name` ends with `end` (ASCII letters in either case).
bool endsWithIgnoringAsciiCase(const std::string& name, const std::string& end);

}  // namespace tolvek::os
