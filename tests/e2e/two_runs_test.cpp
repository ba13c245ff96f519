// SPDX-License-Identifier: MIT
// Two runs on one file: a run holds its inputs shared and its report
// exclusive from each open to its close, so that a second run can neither
// write into a report being written nor empty a statement being read. The
// second run ends at that open with 51, before anything is emptied.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"

namespace {

using e2e::example;
using e2e::failureRows;
using e2e::Location;
using e2e::RunResult;
using e2e::ScratchFolder;

using e2e::waitUntil;

// A run that reads its statement from standard input and has written the
// first lines of its report, and now waits for the rest of the statement.
struct RunHalfWay {
  ScratchFolder folder;
  std::string statement = example("statement.htm");
  std::size_t fed = statement.size() / 2;
  e2e::StartedRun run;

  RunHalfWay() : run(prepared(folder)) {
    run.feed(statement.substr(0, fed));
    if (!waitUntil([&] { return !folder.read("REPORT.TXT").empty(); })) {
      ADD_FAILURE() << "the first run wrote no report line";
    }
  }
  static std::string prepared(const ScratchFolder& folder) {
    folder.write("tolvek_m.ini", "kybd:x.htm\r\nreport.txt\r\n");
    return folder.path();
  }
  RunResult finish() {
    run.feed(statement.substr(fed));
    return run.finish();
  }
};

TEST(TwoRuns, aReportAnotherRunWritesIsRefusedAndKeepsItsBytes) {
  RunHalfWay first;
  const std::string written = first.folder.read("REPORT.TXT");
  // The second run in the same folder names a statement of its own and the
  // same report.
  const e2e::Mismatch small = e2e::mismatchStatement();
  first.folder.write("tolvek_m.ini", "small.htm\r\nreport.txt\r\n");
  first.folder.write("small.htm", small.statement);
  const RunResult second = e2e::runConverter(first.folder.path());
  EXPECT_EQ(second.exitStatus, 51);
  EXPECT_EQ(second.standardError, failureRows(51, Location::reportOpen));
  EXPECT_EQ(first.folder.read("REPORT.TXT"), written);

  const RunResult result = first.finish();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(first.folder.read("REPORT.TXT"), example("expected.txt"));
}

// Another program holding a file with an open-file-description lock, as a
// run on this host does. Wine's Windows programs do not see these locks:
// their runs hold each other off through share modes instead (above).
class HeldFile {
 public:
  HeldFile(const std::string& path, short type) {
    fd_ = ::open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (fd_ < 0 || ::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
      ADD_FAILURE() << "cannot hold " << path;
    }
  }
  ~HeldFile() { ::close(fd_); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  int fd_ = -1;
};

TEST(TwoRuns, filesAnotherRunHoldsByItsLocks) {
  const std::string oldReport = "a report of another run\r\n";
  struct Case {
    const char* what;
    const char* held;
    short type;
    int status;
    Location where;
  };
  const Case cases[] = {
      {"another run writes the settings file", "tolvek_m.ini", F_WRLCK, 51, Location::settingsOpen},
      {"another run writes the statement", "statement.htm", F_WRLCK, 51, Location::statementOpen},
      {"another run reads the report", "REPORT.TXT", F_RDLCK, 51, Location::reportOpen},
      {"another run writes the report", "REPORT.TXT", F_WRLCK, 51, Location::reportOpen},
      {"another run reads the statement too", "statement.htm", F_RDLCK, 0, Location::reportOpen},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    e2e::writeExampleRun(folder);
    folder.write("REPORT.TXT", oldReport);
    const e2e::Snapshot before = e2e::snapshotOf(folder);
    HeldFile held(folder.file(c.held), c.type);
    const RunResult result = e2e::runConverter(folder.path());
    EXPECT_EQ(result.exitStatus, c.status) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(result.standardError, "") << c.what;
      EXPECT_EQ(folder.read("REPORT.TXT"), example("expected.txt")) << c.what;
    } else {
      EXPECT_EQ(result.standardError, failureRows(c.status, c.where)) << c.what;
      e2e::expectOnlyReportChanged(before, e2e::snapshotOf(folder), "");
    }
  }
}

TEST(TwoRuns, aRunThatDiesLeavesNoLockBehind) {
  RunHalfWay first;
  first.run.kill();
  e2e::writeExampleRun(first.folder);
  const RunResult next = e2e::runConverter(first.folder.path());
  EXPECT_EQ(next.exitStatus, 0);
  EXPECT_EQ(next.standardError, "");
  EXPECT_EQ(first.folder.read("REPORT.TXT"), example("expected.txt"));
}

}  // namespace
