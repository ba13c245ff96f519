// SPDX-License-Identifier: MIT
#include "system/file_alias.h"

#include <cstring>

namespace tolvek::os {

namespace {
constexpr int maxAliases = 2;
FileAlias aliases[maxAliases];
int aliasCount = 0;
}  // namespace

void setFileAliases(const FileAlias* given, int count) {
  aliasCount = count < maxAliases ? count : maxAliases;
  for (int i = 0; i < aliasCount; ++i) {
    aliases[i] = given[i];
  }
}

const char* aliasedPath(const char* name) {
  for (int i = 0; i < aliasCount; ++i) {
    if (std::strcmp(aliases[i].name.c_str(), name) == 0) {
      return aliases[i].path.c_str();
    }
  }
  return nullptr;
}

}  // namespace tolvek::os
