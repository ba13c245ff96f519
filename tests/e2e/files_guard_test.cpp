// SPDX-License-Identifier: MIT
// The report is never another name for an input, however the input is
// reached: standard input that is the report's file, and folders whose path
// the system cannot spell back (longer than it takes in one call, or with a
// parent the user may not enter), where no path leads to the input at all.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"
#include "support/strict_mode.h"

namespace {

using e2e::example;
using e2e::failureRows;
using e2e::Location;
using e2e::RunResult;
using e2e::ScratchFolder;

const std::string exampleSettings = "statement.htm\r\nreport.txt\r\n";

TEST(FilesGuard, standardInputThatIsTheReportIsRefusedAndKeepsItsBytes) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "kybd:x.htm\r\nstatement.txt\r\n");
  folder.write("STATEMENT.TXT", example("statement.htm"));
  const e2e::Snapshot before = e2e::snapshotOf(folder);
  e2e::RunOptions options;
  options.inputFile = folder.file("STATEMENT.TXT");
  const RunResult result = e2e::runConverter(folder.path(), options);
  EXPECT_EQ(result.exitStatus, 75);
  EXPECT_EQ(result.standardError, failureRows(75, Location::reportOpen));
  e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "");
}

TEST(FilesGuard, standardInputThatIsAnotherFileIsConvertedAsAStatement) {
  ScratchFolder folder;
  e2e::writeExampleRun(folder, "kybd:x.htm\r\nreport.txt\r\n");
  e2e::RunOptions options;
  options.inputFile = folder.file("statement.htm");
  const RunResult result = e2e::runConverter(folder.path(), options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(folder.read("REPORT.TXT"), example("expected.txt"));
  EXPECT_EQ(folder.read("statement.htm"), example("statement.htm"));
}

// A folder reached and filled through descriptors alone, since its path
// may be too long for the system, or pass through a folder root may enter
// and the converter's user may not. Files it makes belong to `owner`.
class Place {
 public:
  Place(int fd, std::string path, uid_t owner, gid_t group)
      : fd_(fd), path_(std::move(path)), owner_(owner), group_(group) {}
  ~Place() { ::close(fd_); }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

  const std::string& path() const { return path_; }

  void write(const std::string& name, const std::string& bytes) const {
    const int file = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0) << name;
    ASSERT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::fchown(file, owner_, group_), 0);
    ::close(file);
  }
  void hardLink(const std::string& existing, const std::string& name) const {
    ASSERT_EQ(::linkat(fd_, existing.c_str(), fd_, name.c_str(), 0), 0) << name;
  }
  void symbolicLink(const std::string& target, const std::string& name) const {
    ASSERT_EQ(::symlinkat(target.c_str(), fd_, name.c_str()), 0) << name;
  }

  // Every entry with its bytes (a link's target for a symbolic link).
  std::map<std::string, std::string> entries() const {
    std::map<std::string, std::string> all;
    DIR* folder = ::fdopendir(::dup(fd_));
    if (folder == nullptr) {
      ADD_FAILURE() << "cannot list " << path_.size() << " bytes of path";
      return all;
    }
    ::rewinddir(folder);
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") {
        continue;
      }
      struct stat info;
      if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        ADD_FAILURE() << "cannot look at " << name;
        continue;
      }
      std::string bytes;
      if (S_ISLNK(info.st_mode)) {
        char target[256] = {};
        const ssize_t length = ::readlinkat(fd_, name.c_str(), target, sizeof target - 1);
        if (length < 0) {
          ADD_FAILURE() << "cannot read the link " << name;
          continue;
        }
        bytes = "-> " + std::string(target, static_cast<std::size_t>(length));
      } else {
        const int file = ::openat(fd_, name.c_str(), O_RDONLY);
        if (file < 0) {
          ADD_FAILURE() << "cannot open " << name;
          continue;
        }
        char block[4096];
        for (ssize_t got; (got = ::read(file, block, sizeof block)) > 0;) {
          bytes.append(block, static_cast<std::size_t>(got));
        }
        ::close(file);
      }
      all[name] = bytes;
    }
    ::closedir(folder);
    return all;
  }

 private:
  int fd_;
  std::string path_;
  uid_t owner_;
  gid_t group_;
};

// Removes everything under the folder open on `fd`, through descriptors.
void removeUnder(int fd) {
  DIR* folder = ::fdopendir(::dup(fd));
  if (folder == nullptr) {
    return;
  }
  ::rewinddir(folder);
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    const int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (inner >= 0) {
      removeUnder(inner);
      ::close(inner);
      ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(fd, name.c_str(), 0);
    }
  }
  ::closedir(folder);
}

// 21 nested folders of 200 'd's under a scratch folder: a path of more than
// 4,096 bytes, the most the system resolves in one call.
struct DeepFolder {
  ScratchFolder scratch;
  int top = -1;
  std::unique_ptr<Place> place;

  DeepFolder() {
    top = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY);
    const std::string level(200, 'd');
    std::string path = scratch.path();
    int at = ::dup(top);
    for (int depth = 0; depth < 21; ++depth) {
      ::mkdirat(at, level.c_str(), 0755);
      const int next = ::openat(at, level.c_str(), O_RDONLY | O_DIRECTORY);
      ::close(at);
      at = next;
      path += "/" + level;
    }
    if (at < 0) {
      ADD_FAILURE() << "cannot make the deep folder";
    }
    place = std::make_unique<Place>(at, path, ::geteuid(), ::getegid());
  }
  ~DeepFolder() {
    place.reset();
    removeUnder(top);  // ScratchFolder cannot spell these paths
    ::close(top);
  }
};

// A folder of the user nobody inside a scratch folder only root may enter,
// and a copy of the converter that nobody may run wherever the build is.
struct LockedParentFolder {
  ScratchFolder scratch;
  ScratchFolder programs;
  std::string converter = programs.file("tolvek_m");
  std::unique_ptr<Place> place;

  LockedParentFolder() {
    const passwd* nobody = ::getpwnam("nobody");
    const std::string path = scratch.file("work");
    ::chmod(scratch.path().c_str(), 0700);
    ::mkdir(path.c_str(), 0755);
    if (nobody == nullptr || ::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      ADD_FAILURE() << "no user nobody to give the folder to";
    }
    ::chmod(programs.path().c_str(), 0755);
    std::filesystem::copy_file(e2e::converterPath(), converter);
    ::chmod(converter.c_str(), 0755);
    place = std::make_unique<Place>(::open(path.c_str(), O_RDONLY | O_DIRECTORY), path,
                                    nobody != nullptr ? nobody->pw_uid : 0,
                                    nobody != nullptr ? nobody->pw_gid : 0);
  }
};

struct AliasCase {
  const char* what;
  void (*prepare)(const Place&);
};

const AliasCase aliases[] = {
    {"a hard link to the statement",
     [](const Place& p) { p.hardLink("statement.htm", "REPORT.TXT"); }},
    {"a symbolic link to the settings file",
     [](const Place& p) { p.symbolicLink("tolvek_m.ini", "report.txt"); }},
};

// Each entry's name and size, for a message.
std::string sizesOf(const std::map<std::string, std::string>& entries) {
  std::string shown;
  for (const auto& [name, bytes] : entries) {
    shown += " " + name + " (" + std::to_string(bytes.size()) + " bytes)";
  }
  return shown;
}

// Runs the converter in `place` (as nobody, with this copy of it, when
// `nobodysCopy` is not empty) and expects the alias refused.
void expectRefusedAndKept(const Place& place, const AliasCase& alias,
                          const std::string& nobodysCopy) {
  place.write("tolvek_m.ini", exampleSettings);
  place.write("statement.htm", example("statement.htm"));
  alias.prepare(place);
  const auto before = place.entries();
  e2e::RunOptions options;
  options.asNobody = !nobodysCopy.empty();
  options.binary = nobodysCopy;
  const RunResult result = e2e::runConverter(place.path(), options);
  EXPECT_EQ(result.exitStatus, 75) << alias.what;
  EXPECT_EQ(result.standardError, failureRows(75, Location::reportOpen)) << alias.what;
  const auto after = place.entries();
  EXPECT_TRUE(after == before) << alias.what << ": before" << sizesOf(before) << ", after"
                               << sizesOf(after);
}

TEST(FilesGuard, anAliasInAFolderWhosePathIsTooLongIsRefused) {
  for (const AliasCase& alias : aliases) {
    DeepFolder folder;
    ASSERT_GT(folder.place->path().size(), 4096u);
    expectRefusedAndKept(*folder.place, alias, "");
  }
}

TEST(FilesGuard, anAliasInAFolderWithAParentTheUserCannotEnterIsRefused) {
  if (::geteuid() != 0) {
    // Only root can make a user's parent folder closed to that user; CI
    // runs as root, so there the case always runs.
    if (fixtures::strictMode()) {
      FAIL() << "under CI this case must run as root";
    }
    GTEST_SKIP() << "needs root, to run the converter as the user nobody";
  }
  for (const AliasCase& alias : aliases) {
    LockedParentFolder folder;
    expectRefusedAndKept(*folder.place, alias, folder.converter);
  }
}

}  // namespace
