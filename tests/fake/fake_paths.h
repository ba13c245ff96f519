// SPDX-License-Identifier: MIT
// How a name the converter hands the fake leads into its world, as the
// POSIX backend's look-up leads on a real disk: '/' between folders, each
// part as spelled when it is there, else the first entry in byte order that
// matches it ignoring ASCII case; "." and empty parts stay where they are,
// ".." goes up. The world is the current folder; above it stand its parent
// and the root, folders that hold only what a run created there. An empty
// name (a NUL at its start) names no file in the current folder.
#pragma once

#include <string>

#include "fake/fake_os.h"

namespace tolvek::fake {

// The name with its letters a to z raised, as names are compared here.
std::string upper(std::string name);

enum class PathKind {
  file,      // an entry of World::files
  folder,    // a folder (named with a '/' at its end, or as "." or "..")
  missing,   // nothing there, in a folder that is
  noFolder,  // a part before the last is no folder
};

struct PathLookup {
  PathKind kind = PathKind::missing;
  // file: its key in World::files; missing: the key a new file gets there
  // (empty for an empty name, which no file can have).
  std::string key;
  // The name ends with '/' after a part that is no folder (a file, or
  // nothing): no file opens by it, and none is made (kind missing).
  bool folderSpelling = false;
};

PathLookup lookUpPath(const World& world, const std::string& name);

}  // namespace tolvek::fake
