// SPDX-License-Identifier: MIT
// Names compared as the original host compared them: the letters a to z
// match A to Z, every other byte only itself. The rule is written here
// alone, so that a backend uses it without the rest of path_names.
#pragma once

#include <cstddef>
#include <string_view>

namespace tolvek::os {

// The same bytes but for the letters a to z, which match A to Z.
inline bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto raised = [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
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

}  // namespace tolvek::os
