// SPDX-License-Identifier: MIT
// The contract world of the POSIX backend: a fresh folder under the
// temporary folder, the current one while a case runs. Read-only is the
// owner-write bit cleared, as the backend reads it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "contract_world.h"
#include "system/posix_guard.h"

namespace tolvek::contract {
namespace {

std::filesystem::path folder;
std::filesystem::path previous;

void fail(const std::string& what) {
  throw std::runtime_error("contract world: " + what);
}

}  // namespace

void reset() {
  clear();
  // A file of an earlier case may have left its inode to a file of this one.
  os::forgetInputs();
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvek-os-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    fail("no scratch folder");
  }
  folder = pattern;
  previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
}

void clear() {
  if (folder.empty()) {
    return;
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  folder.clear();
}

void makeFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    fail("cannot make " + name);
  }
}

void makeReadOnly(const std::string& name) {
  if (::chmod(name.c_str(), 0444) != 0) {
    fail("cannot make " + name + " read-only");
  }
}

void makeFolder(const std::string& name) {
  if (::mkdir(name.c_str(), 0777) != 0) {
    fail("cannot make folder " + name);
  }
}

std::optional<std::string> bytesOf(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tolvek::contract
