// SPDX-License-Identifier: MIT
// The statement mode's reports where only Linux can set the case up: a
// report name that is a link, statements and reports that are no regular
// files (named pipes, sockets, devices, folders, link loops), hard links
// and permission bits of a replaced report, a full disk, outcome lines that
// cannot be written, and a run killed at any moment. Every report is old or
// new, never torn, and never written through a link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"
#include "support/strict_mode.h"

namespace {

using e2e::example;
using e2e::runIn;
using e2e::RunResult;
using e2e::ScratchFolder;

// The report a run with no arguments writes of `statement`.
std::string loneReport(const std::string& statement) {
  ScratchFolder lone;
  lone.write("tolvek_m.ini", "statement.htm\r\nreport.txt\r\n");
  lone.write("statement.htm", statement);
  e2e::runConverter(lone.path());
  return lone.read("REPORT.TXT");
}

// The unfinished reports left anywhere in a folder, by the name they have
// (no file is read: some are pipes).
std::vector<std::string> draftsIn(const ScratchFolder& folder) {
  std::vector<std::string> drafts;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder.path())) {
    const std::string name = item.path().filename().string();
    if (name.rfind(".tolvek_m-unfinished-report-", 0) == 0) {
      drafts.push_back(std::filesystem::relative(item.path(), folder.path()).string());
    }
  }
  return drafts;
}

unsigned modeOf(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A report name that is a symbolic link is never written through, even to
// a file that is no statement of the run: the link and what it leads to
// stay as they were.
TEST(StatementModeFiles, aReportNameThatIsALinkIsNotWrittenThrough) {
  ScratchFolder folder;
  folder.write("a.htm", example("statement.htm"));
  folder.write("b.htm", "another statement\r\n");
  ASSERT_EQ(::symlink("b.htm", folder.file("a.txt").c_str()), 0);
  const RunResult result = runIn(folder, {"a.htm"});
  EXPECT_EQ(result.standardOutput, "a.htm: not converted: its report is a link\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(folder.read("b.htm"), "another statement\r\n");
  struct stat info;
  EXPECT_TRUE(::lstat(folder.file("a.txt").c_str(), &info) == 0 && S_ISLNK(info.st_mode));
}

// A named pipe, a socket, a device, a link loop or a folder is no
// statement, and a report name that leads to one is no report: each is
// named for what it is, nothing waits, and the rest of the folder is
// converted.
TEST(StatementModeFiles, whatIsNoRegularFileIsNotConvertedAndNothingWaits) {
  ScratchFolder folder;
  ::mkdir(folder.file("d").c_str(), 0755);
  folder.write("d/a.htm", example("statement.htm"));
  ASSERT_EQ(::mkfifo(folder.file("d/b.htm").c_str(), 0644), 0);
  folder.write("d/c.htm", example("statement.htm"));
  folder.write("d/e.htm", example("statement.htm"));
  ASSERT_EQ(::mkfifo(folder.file("d/e.txt").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", folder.file("d/f.htm").c_str()), 0);
  ASSERT_EQ(::symlink("g.htm", folder.file("d/g.htm").c_str()), 0);
  folder.write("d/h.htm", example("statement.htm"));
  ::mkdir(folder.file("d/h.txt").c_str(), 0755);
  folder.write("d/n.htm", example("statement.htm"));
  ASSERT_EQ(::symlink("/dev/null", folder.file("d/n.txt").c_str()), 0);
  // A socket's path must fit in sockaddr_un: made in the folder itself.
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder.file("d/s.htm");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  e2e::RunOptions options;
  options.timeLimit = 30;
  const RunResult result = runIn(folder, {"d"}, options);
  ::close(listening);
  EXPECT_EQ(result.standardOutput,
            "a.htm: done\n"
            "b.htm: not converted: it is a named pipe (FIFO), not a file\n"
            "c.htm: done\n"
            "e.htm: not converted: its report is a named pipe (FIFO), not a file\n"
            "f.htm: not converted: it is a device, not a file\n"
            "g.htm: not converted: its name is a link that leads round in a loop\n"
            "h.htm: not converted: its report is a folder, not a file\n"
            "n.htm: not converted: its report is a link\n"
            "s.htm: not converted: it is a socket, not a file\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(folder.read("d/c.txt"), example("expected.txt"));
  EXPECT_TRUE(draftsIn(folder).empty());
}

// The report is replaced by a rename: another name of the old report (a
// hard link) keeps the old bytes, and the new report has the old one's
// permission bits; a new report those of a new file.
TEST(StatementModeFiles, aReplacedReportKeepsItsBitsAndItsOtherNamesTheirBytes) {
  ScratchFolder folder;
  folder.write("a.htm", example("statement.htm"));
  folder.write("a.txt", "last month's report\r\n");
  ASSERT_EQ(::chmod(folder.file("a.txt").c_str(), 0640), 0);
  ASSERT_EQ(::link(folder.file("a.txt").c_str(), folder.file("archive.txt").c_str()), 0);
  folder.write("b.htm", example("statement.htm"));
  const mode_t mask = ::umask(027);
  const RunResult result = runIn(folder, {"a.htm", "b.htm"});
  ::umask(mask);
  EXPECT_EQ(result.standardOutput, "a.htm: done\nb.htm: done\n");
  EXPECT_EQ(folder.read("a.txt"), example("expected.txt"));
  EXPECT_EQ(folder.read("archive.txt"), "last month's report\r\n");
  EXPECT_EQ(modeOf(folder.file("a.txt")), 0640u);
  EXPECT_EQ(modeOf(folder.file("b.txt")), 0640u);  // 0666 less the mask 027
  EXPECT_TRUE(draftsIn(folder).empty());
}

// A report many times larger than any block the mode keeps back: the disk
// fills up after some of it went to the system, and the outcome is that of
// a disk full at the first line.
TEST(StatementModeFiles, aDiskThatFillsUpHalfWayLeavesTheEarlierReport) {
  std::string statement = example("statement.htm");
  const std::string callLine =
      "05.03.2026 07:55:21  3452412755  G   AB      305          6     0.00  2.70      2.70 "
      "Tobolsk\r\n";
  for (int i = 0; i < 3000; ++i) {
    statement += callLine;
  }
  ScratchFolder folder;
  folder.write("big.htm", statement);
  folder.write("big.txt", "last month's report\r\n");
  e2e::RunOptions options;
  options.fileSizeLimit = 150 * 1024;
  const RunResult result = runIn(folder, {"big.htm"}, options);
  EXPECT_EQ(result.standardOutput,
            "big.htm: failed with code 61 (report cannot be written: the disk is full); the "
            "earlier report was left unchanged\n");
  EXPECT_EQ(result.exitStatus, 61);
  EXPECT_EQ(folder.read("big.txt"), "last month's report\r\n");
  EXPECT_TRUE(draftsIn(folder).empty());
}

// A disk that fills up while the report is written: the outcome names it,
// the earlier report keeps its bytes and nothing unfinished is left. Both
// a file-size limit (EFBIG) and a small file system of its own (ENOSPC),
// the latter where the test may mount one (as root).
TEST(StatementModeFiles, aFullDiskLeavesTheEarlierReport) {
  const std::string expected =
      "big.htm: failed with code 61 (report cannot be written: the disk is full); the earlier "
      "report was left unchanged\n";
  {
    SCOPED_TRACE("a file-size limit");
    ScratchFolder folder;
    folder.write("big.htm", example("statement.htm"));
    folder.write("big.txt", "last month's report\r\n");
    e2e::RunOptions options;
    options.fileSizeLimit = 1024;
    const RunResult result = runIn(folder, {"big.htm"}, options);
    EXPECT_EQ(result.standardOutput, expected);
    EXPECT_EQ(result.exitStatus, 61);
    EXPECT_EQ(folder.read("big.txt"), "last month's report\r\n");
    EXPECT_TRUE(draftsIn(folder).empty());
  }
  SCOPED_TRACE("a full file system");
  ScratchFolder folder;
  ::mkdir(folder.file("disk").c_str(), 0755);
  if (::mount("tmpfs", folder.file("disk").c_str(), "tmpfs", 0, "size=20k") != 0) {
    if (fixtures::strictMode()) {
      FAIL() << "cannot mount a small file system (needs root): " << std::strerror(errno);
    }
    GTEST_SKIP() << "cannot mount a small file system (needs root)";
  }
  // Four pages: the statement takes three, the earlier report one; the
  // new report (two pages) cannot fit beside them.
  folder.write("disk/big.htm", example("statement.htm"));
  folder.write("disk/big.txt", std::string(100, 'o') + "\r\n");
  const RunResult result = runIn(folder, {"disk/big.htm"});
  const std::string earlier = folder.read("disk/big.txt");
  const std::vector<std::string> drafts = draftsIn(folder);
  ::umount(folder.file("disk").c_str());
  EXPECT_EQ(result.standardOutput, expected);  // its own name: no other has it
  EXPECT_EQ(result.exitStatus, 61);
  EXPECT_EQ(earlier, std::string(100, 'o') + "\r\n");
  EXPECT_TRUE(drafts.empty());
}

// A report whose bytes would not change is left alone: the same file, its
// time of last change kept, nothing written. One that differs anywhere,
// also only by being shorter or longer, is replaced whole.
TEST(StatementModeFiles, aReportWhoseBytesWouldNotChangeIsLeftAlone) {
  const std::string report = example("expected.txt");
  const struct {
    const char* what;
    std::string old;
    bool same;
  } cases[] = {
      {"the same bytes", report, true},
      {"one byte differs at the start", "X" + report.substr(1), false},
      {"one byte differs at the end", report.substr(0, report.size() - 1) + "X", false},
      {"the old one is longer", report + "more\r\n", false},
      {"the old one is shorter", report.substr(0, report.size() - 10), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("a.htm", example("statement.htm"));
    folder.write("a.txt", c.old);
    // A time of last change long past, so that a write would show.
    const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.file("a.txt").c_str(), past, 0), 0);
    struct stat before;
    ASSERT_EQ(::stat(folder.file("a.txt").c_str(), &before), 0);
    const RunResult result = runIn(folder, {"a.htm"});
    EXPECT_EQ(result.standardOutput, "a.htm: done\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(folder.read("a.txt"), report);
    struct stat after;
    ASSERT_EQ(::stat(folder.file("a.txt").c_str(), &after), 0);
    const bool leftAlone = c.same;
    EXPECT_EQ(after.st_ino == before.st_ino, leftAlone);
    EXPECT_EQ(after.st_mtim.tv_sec == before.st_mtim.tv_sec, leftAlone);
    EXPECT_TRUE(draftsIn(folder).empty());
  }
  // A read-only report keeps its refusal, the same bytes or not.
  ScratchFolder folder;
  folder.write("a.htm", example("statement.htm"));
  folder.write("a.txt", report);
  ASSERT_EQ(::chmod(folder.file("a.txt").c_str(), 0444), 0);
  EXPECT_EQ(runIn(folder, {"a.htm"}).exitStatus, 75);
}

// The access list a report is given: its owner, the user nobody and the
// mask may read and write, its owning group only read (the ACL's bytes as
// Linux keeps them in system.posix_acl_access).
std::string accessList() {
  std::string bytes;
  const auto put32 = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      bytes.push_back(static_cast<char>(value >> (8 * i)));
    }
  };
  const auto entry = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
    bytes.push_back(static_cast<char>(tag));
    bytes.push_back(static_cast<char>(tag >> 8));
    bytes.push_back(static_cast<char>(permissions));
    bytes.push_back(static_cast<char>(permissions >> 8));
    put32(id);
  };
  put32(2);                    // the format's version
  entry(0x01, 6, 0xFFFFFFFF);  // the owner: rw-
  entry(0x02, 6, 65534);       // nobody: rw-
  entry(0x04, 4, 0xFFFFFFFF);  // the owning group: r--
  entry(0x10, 6, 0xFFFFFFFF);  // the mask: rw-
  entry(0x20, 0, 0xFFFFFFFF);  // others: ---
  return bytes;
}

std::string attributeOf(const std::string& path, const char* name) {
  char value[4096];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

// A replaced report keeps what it was: its owner and group (where the
// runner may set them), its ACL and its user's extended attributes; the
// new bytes arrive with them, and the group gains no right it lacked.
TEST(StatementModeFiles, aReplacedReportKeepsItsOwnerGroupAccessListAndAttributes) {
  if (e2e::binaryIsNode()) {
    GTEST_SKIP() << "Node.js's file system has no extended attributes";
  }
  if (::geteuid() != 0) {
    if (fixtures::strictMode()) {
      FAIL() << "a report of another owner needs root";
    }
    GTEST_SKIP() << "a report of another owner needs root";
  }
  ScratchFolder folder;
  folder.write("a.htm", example("statement.htm"));
  folder.write("a.txt", "last month's report\r\n");
  const std::string report = folder.file("a.txt");
  ASSERT_EQ(::chown(report.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(report.c_str(), 0640), 0);
  if (::setxattr(report.c_str(), "user.checked-by", "clerk 4", 7, 0) != 0 ||
      ::setxattr(report.c_str(), "system.posix_acl_access", accessList().data(),
                 accessList().size(), 0) != 0) {
    if (fixtures::strictMode()) {
      FAIL() << "the scratch folder's file system takes no ACL or user attributes";
    }
    GTEST_SKIP() << "the scratch folder's file system takes no ACL or user attributes";
  }
  struct stat before;
  ASSERT_EQ(::stat(report.c_str(), &before), 0);
  const RunResult result = runIn(folder, {"a.htm"});
  EXPECT_EQ(result.standardOutput, "a.htm: done\n");
  EXPECT_EQ(folder.read("a.txt"), example("expected.txt"));
  struct stat after;
  ASSERT_EQ(::stat(report.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file";
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_gid, 65534u);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(attributeOf(report, "system.posix_acl_access"), accessList());
  EXPECT_EQ(attributeOf(report, "user.checked-by"), "clerk 4");
}

// A report the runner may not write is refused as a run from the settings
// file refuses it (75), even in a folder where anybody may make files:
// the report's own rights count, not the folder's.
TEST(StatementModeFiles, aReportTheRunnerMayNotWriteIsRefusedWith75) {
  if (::geteuid() != 0) {
    if (fixtures::strictMode()) {
      FAIL() << "a run as another user needs root";
    }
    GTEST_SKIP() << "a run as another user needs root";
  }
  ScratchFolder folder;
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  folder.write("a.htm", example("statement.htm"));
  folder.write("a.txt", "root's report\r\n");
  ASSERT_EQ(::chmod(folder.file("a.txt").c_str(), 0644), 0);
  e2e::RunOptions options;
  options.asNobody = true;
  const RunResult result = runIn(folder, {"a.htm"}, options);
  EXPECT_EQ(result.standardOutput,
            "a.htm: failed with code 75 (report cannot be written: you may not write it: ask its "
            "owner, or delete it); the earlier report was left unchanged\n");
  EXPECT_EQ(result.exitStatus, 75);
  EXPECT_EQ(folder.read("a.txt"), "root's report\r\n");
  struct stat info;
  ASSERT_EQ(::stat(folder.file("a.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_TRUE(draftsIn(folder).empty());
  // A run from the settings file says the same of it.
  folder.write("tolvek_m.ini", "a.htm\r\na.txt\r\n");
  const RunResult settings = e2e::runConverter(folder.path(), options);
  EXPECT_EQ(settings.exitStatus, 75);
}

// On a read-only disk, the statement mode gives the code a run from the
// settings file gives (70), with a report there or none.
TEST(StatementModeFiles, aReadOnlyDiskIs70AsForARunFromTheSettingsFile) {
  ScratchFolder folder;
  ::mkdir(folder.file("disk").c_str(), 0755);
  if (::mount("tmpfs", folder.file("disk").c_str(), "tmpfs", 0, "size=64k") != 0) {
    if (fixtures::strictMode()) {
      FAIL() << "cannot mount a file system (needs root): " << std::strerror(errno);
    }
    GTEST_SKIP() << "cannot mount a file system (needs root)";
  }
  folder.write("disk/a.htm", example("statement.htm"));
  folder.write("disk/b.htm", example("statement.htm"));
  folder.write("disk/b.txt", "last month's report\r\n");
  folder.write("disk/tolvek_m.ini", "b.htm\r\nb.txt\r\n");
  const bool remounted =
      ::mount(nullptr, folder.file("disk").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  const RunResult result = remounted ? runIn(folder, {"disk/a.htm", "disk/b.htm"}) : RunResult{};
  const RunResult settings = remounted ? e2e::runConverter(folder.file("disk")) : RunResult{};
  const std::string earlier = folder.read("disk/b.txt");
  ::umount(folder.file("disk").c_str());
  ASSERT_TRUE(remounted) << std::strerror(errno);
  EXPECT_EQ(result.standardOutput,
            "a.htm: failed with code 70 (report cannot be written: write-protected)\n"
            "b.htm: failed with code 70 (report cannot be written: write-protected); the "
            "earlier report was left unchanged\n");
  EXPECT_EQ(settings.exitStatus, 70);
  EXPECT_EQ(earlier, "last month's report\r\n");
}

// Outcome lines that cannot be written (a full disk, a pipe nobody reads)
// stop nothing: the statements are converted, and the run ends with status
// 1 and one line on standard error.
TEST(StatementModeFiles, lostOutcomeLinesAreAFailureButStopNothing) {
  for (const bool closedPipe : {false, true}) {
    SCOPED_TRACE(closedPipe ? "a closed pipe" : "/dev/full");
    ScratchFolder folder;
    folder.write("a.htm", example("statement.htm"));
    folder.write("b.htm", example("statement.htm"));
    e2e::RunOptions options;
    if (closedPipe) {
      options.outputToClosedPipe = true;
    } else {
      options.outputFile = "/dev/full";
    }
    const RunResult result = runIn(folder, {"a.htm", "b.htm"}, options);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, "tolvek_m: the outcome lines could not all be written\n");
    EXPECT_EQ(folder.read("a.txt"), example("expected.txt"));
    EXPECT_EQ(folder.read("b.txt"), example("expected.txt"));
  }
  ScratchFolder folder;
  e2e::RunOptions full;
  full.outputFile = "/dev/full";
  // An answer lost is named for what it was.
  for (const char* option : {"--help", "--version"}) {
    const RunResult answer = runIn(folder, {option}, full);
    EXPECT_EQ(answer.exitStatus, 1) << option;
    EXPECT_EQ(answer.standardError,
              std::string("tolvek_m: the answer to ") + option + " could not be written\n");
  }
}

// A run killed (SIGKILL) at any of 60 moments spread over three statements,
// one of them 20 MB: every report holds its old bytes or the whole new
// report, never a part; every input keeps its bytes; at most one
// unfinished report is left, beside the statement in hand.
TEST(StatementModeFiles, aKilledRunLeavesEveryReportOldOrNew) {
  const std::string small = example("statement.htm");
  const std::string large = e2e::largeStatement(232000);  // some 20 MB
  const std::string smallReport = example("expected.txt");
  const std::string largeReport = loneReport(large);
  const std::string old = "last month's report\r\n";
  ScratchFolder folder;
  const auto reset = [&] {
    for (const char* name : {"a", "b", "c"}) {
      folder.write(std::string(name) + ".txt", old);
    }
  };
  folder.write("a.htm", small);
  folder.write("b.htm", large);
  folder.write("c.htm", small);
  // How long a whole run takes here, to spread the moments over it.
  reset();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(runIn(folder, {"a.htm", "b.htm", "c.htm"}).exitStatus, 0);
  const auto whole = std::chrono::steady_clock::now() - start;
  const long long span = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
  std::mt19937 random(2026);
  int torn = 0;
  constexpr int moments = 60;
  for (int moment = 0; moment < moments; ++moment) {
    reset();
    const long long at = span * moment / moments + static_cast<long long>(random() % 997);
    e2e::BackgroundRun run(folder.path(), {"a.htm", "b.htm", "c.htm"});
    ::usleep(static_cast<useconds_t>(at));
    run.signal(SIGKILL);
    run.finish();
    for (const auto& [name, report] : std::vector<std::pair<std::string, std::string>>{
             {"a.txt", smallReport}, {"b.txt", largeReport}, {"c.txt", smallReport}}) {
      const std::string now = folder.read(name);
      if (now != old && now != report) {
        ++torn;
        ADD_FAILURE() << name << " is torn after a kill at " << at << " us: " << now.size()
                      << " bytes";
      }
    }
    EXPECT_EQ(folder.read("b.htm"), large);
    EXPECT_EQ(folder.read("a.htm"), small);
    const std::vector<std::string> drafts = draftsIn(folder);
    EXPECT_LE(drafts.size(), 1u);
    for (const std::string& draft : drafts) {
      EXPECT_EQ(::unlink(folder.file(draft).c_str()), 0) << draft;
    }
    if (torn > 3) {
      break;
    }
  }
}

// Names in Windows-1251, which Linux takes as bytes and Node.js only as
// UTF-8. Natively they are plain names. Under Node.js no file is opened or
// made under another name: the settings-file run fails at the statement's
// open as for a file that is not there, and a folder is listed by its
// names' bytes: a statement whose name is not UTF-8 gets a line of its own
// and counts as not done, any other such name is left alone, and the rest
// of the folder is converted.
TEST(StatementModeFiles, aNameTheHostCannotTakeExactlyIsNeverOpenedUnderAnother) {
  const std::string statementName = "\xC1\xFE\xE4\xE6\xE5\xF2.htm";  // Бюджет.htm
  {
    // Spelled as the file-name rule raises them, so that no name is looked
    // for ignoring case (which would list the folder).
    const std::string statementFile = "\xC1\xFE\xE4\xE6\xE5\xF2.HTM";
    const std::string reportFile = "\xCE\xF2\xF7\xE5\xF2.TXT";  // Отчет.TXT
    ScratchFolder folder;
    folder.write("TOLVEK_M.INI", "\xC1\xFE\xE4\xE6\xE5\xF2.htm\r\n\xCE\xF2\xF7\xE5\xF2.txt\r\n");
    folder.write(statementFile, example("statement.htm"));
    const e2e::Snapshot before = e2e::snapshotOf(folder);
    const RunResult result = e2e::runConverter(folder.path());
    if (e2e::binaryIsNode()) {
      EXPECT_EQ(result.exitStatus, 53);
      EXPECT_EQ(result.standardError, e2e::failureRows(53, e2e::Location::statementOpen));
      e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "");
    } else {
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(folder.read(reportFile), example("expected.txt"));
    }
  }
  if (!e2e::binaryIsNode()) {
    ScratchFolder folder;
    ::mkdir(folder.file("d").c_str(), 0755);
    folder.write("d/" + statementName, example("statement.htm"));
    folder.write("d/plain.htm", example("statement.htm"));
    const RunResult result = runIn(folder, {"d"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "plain.htm: done\n" + statementName + ": done\n");
    return;
  }
  const std::string skipped = ": skipped: its name is not UTF-8, which this host cannot open\n";
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::string lines;
    int status;
  } cases[] = {
      {"a statement in Windows-1251",
       {statementName},
       statementName + skipped + "plain.htm: done\n",
       1},
      {"a statement and another file",
       {"bad-\xff.htm", "notes-\xff.doc"},
       "bad-\xff.htm" + skipped + "plain.htm: done\n",
       1},
      {"another file alone", {"notes-\xff.doc"}, "plain.htm: done\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    for (const std::string& name : c.names) {
      folder.write(name, example("statement.htm"));
    }
    folder.write("plain.htm", example("statement.htm"));
    const e2e::Snapshot before = e2e::snapshotOf(folder);
    const RunResult result = runIn(folder, {"."});
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.standardOutput, c.lines);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(folder.read("plain.txt"), example("expected.txt"));
    e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "plain.txt");
  }
}

}  // namespace
