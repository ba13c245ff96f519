// SPDX-License-Identifier: MIT
#include "fake/fake_paths.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tolvek::fake {

std::string upper(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return name;
}

namespace {

// A folder is known by its key with a '/' at its end: "" is the current
// one, "/" the root, "../" the parent.
std::string folderAbove(const std::string& folder) {
  if (folder == "/") {
    return folder;  // the root is its own parent
  }
  bool onlyUp = true;
  for (std::size_t at = 0; at < folder.size(); at += 3) {
    onlyUp = onlyUp && folder.compare(at, 3, "../") == 0;
  }
  if (onlyUp) {
    return folder + "../";
  }
  const std::size_t slash = folder.find_last_of('/', folder.size() - 2);
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

struct Entry {
  bool found = false;
  bool folder = false;
  std::string key;
};

// The entry `part` of `folder`: as spelled, else the first in byte order
// that matches it ignoring case.
Entry entryIn(const World& world, const std::string& folder, const std::string& part) {
  Entry best;
  const auto consider = [&](const std::string& key, bool isFolder) {
    const std::size_t slash = key.find_last_of('/');
    const std::string parent =
        slash == std::string::npos ? std::string() : key.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    if (upper(parent) != upper(folder) || upper(name) != upper(part)) {
      return;
    }
    const bool exact = name == part;
    const bool bestExact = best.found && best.key.substr(best.key.size() - part.size()) == part;
    if (!best.found || (exact && !bestExact) || (exact == bestExact && key < best.key)) {
      best = Entry{true, isFolder, key};
    }
  };
  for (const auto& [key, file] : world.files) {
    consider(key, file.directory);
  }
  for (const std::string& known : world.folders) {
    consider(known, true);
  }
  return best;
}

std::vector<std::string> partsOf(const std::string& name, std::size_t from) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t slash = name.find('/', from);
    parts.push_back(
        name.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) {
      return parts;
    }
    from = slash + 1;
  }
}

}  // namespace

PathLookup lookUpPath(const World& world, const std::string& name) {
  PathLookup lookup;
  if (name.empty()) {
    return lookup;
  }
  const bool rooted = name[0] == '/';
  std::string folder = rooted ? "/" : "";
  const std::vector<std::string> parts = partsOf(name, rooted ? 1 : 0);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty() || part == ".") {
      continue;
    }
    if (part == "..") {
      folder = folderAbove(folder);
      continue;
    }
    const Entry entry = entryIn(world, folder, part);
    if (entry.found && entry.folder) {
      folder = entry.key + "/";
      continue;
    }
    // NAME/ (or NAME//...) where no folder is: a file cannot be made under
    // a folder's spelling, and there is no folder to find.
    if (std::all_of(parts.begin() + static_cast<std::ptrdiff_t>(i) + 1, parts.end(),
                    [](const std::string& rest) { return rest.empty(); })) {
      lookup.folderSpelling = true;
      lookup.key = folder + part;
      return lookup;
    }
    lookup.kind = PathKind::noFolder;
    return lookup;
  }
  const std::string& last = parts.back();
  if (last.empty() || last == "." || last == "..") {
    lookup.kind = PathKind::folder;
    return lookup;
  }
  const Entry entry = entryIn(world, folder, last);
  if (!entry.found) {
    lookup.key = folder + last;
    return lookup;
  }
  lookup.kind = entry.folder ? PathKind::folder : PathKind::file;
  lookup.key = entry.key;
  return lookup;
}

}  // namespace tolvek::fake
