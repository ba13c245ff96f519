// SPDX-License-Identifier: MIT
// The statement-mode fuzz target's ground: a scratch folder made from an
// input, what it holds as the checks compare it before and after a run
// (kind, permission bits, bytes or link target of every entry), and the
// process's open descriptors, counted to find one a run leaves open.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "statement_input.h"

namespace tolvek::fuzz {

// A new empty folder under the system's temporary folder; empty on failure.
std::string makeTemporaryFolder();

// Makes `folder` (which must not exist), its subfolder and the input's files.
bool makeTree(const std::string& folder, const StatementInput& input);

struct TreeEntry {
  char kind = '?';  // 'f' file, 'd' folder, 'l' link, '?' other
  unsigned mode = 0;
  std::string content;  // a file's bytes, a link's target
  bool operator==(const TreeEntry&) const = default;
};
// By path relative to the folder, links not followed.
using Tree = std::map<std::string, TreeEntry>;
Tree treeOf(const std::string& folder);

// Removes the folder and everything in it.
void removeTree(const std::string& folder);

// The bytes of the file a path leads to (through links), when it is a
// regular file that can be read.
std::optional<std::string> bytesThrough(const std::string& path);

// How many descriptors the process has open.
int openDescriptors();

}  // namespace tolvek::fuzz
