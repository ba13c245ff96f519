// SPDX-License-Identifier: MIT
#include "system/file_alias.h"

#include <cstdlib>
#include <cstring>

namespace tolvek::os {

namespace {

// Copies of the aliases given, each name and path in one block of the heap:
// plain pointers, zero at start, so that the process constructs nothing for
// them and registers no destructor (a run from the settings file never
// sets one).
struct KeptAlias {
  char* name;  // the block: the name, its 0, then the path and its 0
  const char* path;
};
constexpr int maxAliases = 2;
constinit KeptAlias aliases[maxAliases] = {};
constinit int aliasCount = 0;

void dropAliases() {
  for (int i = 0; i < aliasCount; ++i) {
    std::free(aliases[i].name);
    aliases[i] = KeptAlias{};
  }
  aliasCount = 0;
}

}  // namespace

void setFileAliases(const FileAlias* given, int count) {
  dropAliases();
  count = count < maxAliases ? count : maxAliases;
  for (int i = 0; i < count; ++i) {
    const std::size_t nameSize = given[i].name.size() + 1;
    const std::size_t pathSize = given[i].path.size() + 1;
    char* block = static_cast<char*>(std::malloc(nameSize + pathSize));
    if (block == nullptr) {
      std::abort();  // the heap ran out: as operator new ends the product
    }
    std::memcpy(block, given[i].name.c_str(), nameSize);
    std::memcpy(block + nameSize, given[i].path.c_str(), pathSize);
    aliases[i] = KeptAlias{block, block + nameSize};
    aliasCount = i + 1;
  }
}

const char* aliasedPath(const char* name) {
  for (int i = 0; i < aliasCount; ++i) {
    if (std::strcmp(aliases[i].name, name) == 0) {
      return aliases[i].path;
    }
  }
  return nullptr;
}

}  // namespace tolvek::os
