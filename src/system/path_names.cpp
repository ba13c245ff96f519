// SPDX-License-Identifier: MIT
#include "system/path_names.h"

#include "system/statement_host.h"

namespace tolvek::os {

namespace {

bool isSeparator(char c) {
  return c == pathSeparator() || c == '/';
}

char raised(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::size_t nameStart(const std::string& path) {
  std::size_t at = path.size();
  while (at > 0 && !isSeparator(path[at - 1]) &&
         !(pathSeparator() == '\\' && at == 2 && path[1] == ':')) {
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
  if (!folder.empty() && isSeparator(folder.back())) {
    return folder + name;
  }
  return folder + pathSeparator() + name;
}

bool sameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (raised(a[i]) != raised(b[i])) {
      return false;
    }
  }
  return true;
}

bool endsWithIgnoringAsciiCase(const std::string& name, const std::string& end) {
  return name.size() >= end.size() &&
         sameIgnoringAsciiCase(name.substr(name.size() - end.size()), end);
}

}  // namespace tolvek::os
