// SPDX-License-Identifier: MIT
#include "scratch_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tolvek::fuzz {

std::string makeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvek-fuzz-XXXXXX").string();
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

bool makeTree(const std::string& folder, const StatementInput& input) {
  if (::mkdir(folder.c_str(), 0755) != 0 ||
      ::mkdir((folder + "/" + subfolder).c_str(), 0755) != 0) {
    return false;
  }
  for (const FileToMake& file : input.files) {
    const std::string path = folder + "/" + file.name;
    switch (file.kind) {
      case FileKind::regular:
      case FileKind::readOnly: {
        std::ofstream out(path, std::ios::binary);
        out << file.bytes;
        out.close();
        if (!out || (file.kind == FileKind::readOnly && ::chmod(path.c_str(), 0444) != 0)) {
          return false;
        }
        break;
      }
      case FileKind::link:
      case FileKind::loop:
      case FileKind::dangling:
        if (::symlink(file.target.c_str(), path.c_str()) != 0) {
          return false;
        }
        break;
      case FileKind::folder:
        if (::mkdir(path.c_str(), 0755) != 0) {
          return false;
        }
        break;
    }
  }
  return true;
}

Tree treeOf(const std::string& folder) {
  Tree tree;
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    const std::string path = it->path().string();
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
      continue;
    }
    TreeEntry entry;
    entry.mode = info.st_mode & 07777;
    if (S_ISREG(info.st_mode)) {
      entry.kind = 'f';
      entry.content = bytesThrough(path).value_or("");
    } else if (S_ISDIR(info.st_mode)) {
      entry.kind = 'd';
    } else if (S_ISLNK(info.st_mode)) {
      entry.kind = 'l';
      entry.content = std::filesystem::read_symlink(path, ignored).string();
    }
    tree[path.substr(folder.size() + 1)] = entry;
  }
  return tree;
}

void removeTree(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

std::optional<std::string> bytesThrough(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

int openDescriptors() {
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) {
    return -1;
  }
  int count = 0;
  while (const dirent* entry = ::readdir(folder)) {
    count += entry->d_name[0] != '.';
  }
  ::closedir(folder);
  return count;
}

}  // namespace tolvek::fuzz
