// SPDX-License-Identifier: MIT
#include "system/path_names.h"

#include "system/statement_host.h"

namespace tolvek::os {

namespace {

bool isSeparator(char c) {
  return c == pathSeparator() || c == '/';
}

// "C:" at the start, on Windows: the drive's current folder, which a name
// follows with no separator ("C:a.htm"). A separator first makes the path
// start at a root, whatever follows it.
bool startsWithDrive(const std::string& path) {
  return pathSeparator() == '\\' && path.size() >= 2 && path[1] == ':' && !isSeparator(path[0]);
}

}  // namespace

std::size_t nameStart(const std::string& path) {
  const std::size_t drive = startsWithDrive(path) ? 2 : 0;
  std::size_t at = path.size();
  while (at > drive && !isSeparator(path[at - 1])) {
    --at;
  }
  return at;
}

std::string baseName(const std::string& path) {
  return path.substr(nameStart(path));
}

std::string folderOf(const std::string& path) {
  const std::size_t start = nameStart(path);
  return start == 0 ? std::string(".") : path.substr(0, start);
}

std::string joined(const std::string& folder, const std::string& name) {
  // A separator after a bare drive would lead to its root instead.
  if (folder.empty() || isSeparator(folder.back()) ||
      (folder.size() == 2 && startsWithDrive(folder))) {
    return folder + name;
  }
  return folder + pathSeparator() + name;
}

bool endsWithIgnoringAsciiCase(const std::string& name, const std::string& end) {
  return name.size() >= end.size() &&
         sameIgnoringAsciiCase(name.substr(name.size() - end.size()), end);
}

}  // namespace tolvek::os
