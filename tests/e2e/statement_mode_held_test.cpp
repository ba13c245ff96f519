// SPDX-License-Identifier: MIT
// The statement mode held at a known moment, with no timing luck: strace
// stops the converter (SIGSTOP) or signals it on a system call of its own,
// and the test acts while it waits there. Another run's report is never
// lost, an older statement never wins, a report whose statement changed is
// not put in place, a folder moved meanwhile takes its report with it, and
// a signal that comes while a report is put in place waits for its line.
// Linux only: the other hosts make other calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"
#include "support/strict_mode.h"

namespace {

using e2e::example;
using e2e::runIn;
using e2e::RunResult;
using e2e::ScratchFolder;

const char strace[] = "/usr/bin/strace";

bool straceMissing() {
  return ::access(strace, X_OK) != 0;
}

#define NEED_STRACE()                                              \
  do {                                                             \
    if (straceMissing()) {                                         \
      if (fixtures::strictMode()) {                                \
        FAIL() << "strace is missing (Debian package strace)";     \
      }                                                            \
      GTEST_SKIP() << "strace is missing (Debian package strace)"; \
    }                                                              \
    if (e2e::binaryIsWindows() || e2e::binaryIsNode()) {           \
      GTEST_SKIP() << "the calls held are the Linux binary's own"; \
    }                                                              \
  } while (false)

using e2e::waitUntil;

// The converter run under strace with `injected` on the calls `calls`
// (strace's -e inject=CALLS:INJECTED), its trace in a file of its own.
class StracedRun {
 public:
  StracedRun(const ScratchFolder& folder, const std::string& calls, const std::string& injected,
             const std::vector<std::string>& arguments, e2e::RunOptions options = {})
      : log_(folder.file("strace.log")),
        run_(folder.path(), straceArguments(calls, injected, arguments), withStrace(options)) {}

  // Waits until the converter is stopped by the SIGSTOP injected.
  bool stopped() {
    return waitUntil(
        [&] { return trace().find("--- stopped by SIGSTOP ---") != std::string::npos; });
  }
  // Lets a stopped converter go on.
  void resume() {
    const pid_t converter = converterPid();
    ASSERT_GT(converter, 0) << "no converter under strace";
    ::kill(converter, SIGCONT);
  }
  RunResult finish() { return run_.finish(); }
  // Kills the converter at once (SIGKILL), wherever it is.
  void kill() {
    const pid_t converter = converterPid();
    ASSERT_GT(converter, 0) << "no converter under strace";
    ::kill(converter, SIGKILL);
  }
  std::string trace() const { return e2e::readFile(log_); }

 private:
  std::vector<std::string> straceArguments(const std::string& calls, const std::string& injected,
                                           const std::vector<std::string>& arguments) const {
    std::vector<std::string> all = {"-o",
                                    log_,
                                    "-e",
                                    "trace=" + calls,
                                    "-e",
                                    "inject=" + calls + ":" + injected,
                                    e2e::converterPath()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
  }
  static e2e::RunOptions withStrace(e2e::RunOptions options) {
    options.binary = strace;
    // LeakSanitizer cannot look at a process under ptrace, and says so by
    // failing the run: a sanitized build is traced without it.
    options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    return options;
  }
  pid_t converterPid() const {
    const std::string children = e2e::readFile("/proc/" + std::to_string(run_.pid()) + "/task/" +
                                               std::to_string(run_.pid()) + "/children");
    return static_cast<pid_t>(std::atoi(children.c_str()));
  }

  std::string log_;
  e2e::BackgroundRun run_;
};

// The first call of a report's placing: the ending signals blocked. The
// report is held, the draft written, nothing checked or renamed yet.
const char placing[] = "rt_sigprocmask";
const char stopOnce[] = "signal=SIGSTOP:when=1";

// A settings run that reads its statement from standard input and has
// written the first lines of its report, and now waits for the rest: a run
// that holds its report at a moment the test chooses. Its settings file
// names `report`, and the run writes `written`, the file that name finds.
struct SettingsRunHalfWay {
  std::string statement = example("statement.htm");
  std::size_t fed = statement.size() / 2;
  e2e::StartedRun run;

  SettingsRunHalfWay(const ScratchFolder& folder, const std::string& report,
                     const std::string& written)
      : run(prepared(folder, report)) {
    run.feed(statement.substr(0, fed));
    if (!waitUntil([&] { return folder.read(written).size() > std::string("old\r\n").size(); })) {
      ADD_FAILURE() << "the settings run wrote no report line";
    }
  }
  static std::string prepared(const ScratchFolder& folder, const std::string& report) {
    folder.write("tolvek_m.ini", "kybd:x.htm\r\n" + report + "\r\n");
    return folder.path();
  }
  RunResult finish() {
    run.feed(statement.substr(fed));
    return run.finish();
  }
};

// A file held as another run holds its report while it writes it: a
// lock on the whole file, of the kind the runs take.
struct HeldByAnotherRun {
  int fd = -1;
  explicit HeldByAnotherRun(const std::string& path) {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0) << path;
  }
  ~HeldByAnotherRun() { ::close(fd); }
};

std::vector<std::string> draftsIn(const std::string& folder) {
  std::vector<std::string> drafts;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (item.path().filename().string().rfind(".tolvek_m-unfinished-report-", 0) == 0) {
      drafts.push_back(item.path().string());
    }
  }
  return drafts;
}

struct stat statOf(const std::string& path) {
  struct stat info = {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

const std::string held51 =
    "failed with code 51 (report cannot be written: another run holds the file)";
const std::string kept = "; the earlier report was left unchanged";

// A report a settings run is writing is never replaced: the statement mode
// asks for the same lock, and gets 51 with nothing written. The settings
// run finds its report in any letter case, so REPORT.txt is the file both
// runs mean.
TEST(StatementModeHeld, aReportAnotherRunWritesIsNeverReplaced) {
  ScratchFolder folder;
  folder.write("REPORT.txt", "old\r\n");
  SettingsRunHalfWay settings(folder, "report.txt", "REPORT.txt");
  const std::string half = folder.read("REPORT.txt");
  folder.write("REPORT.htm", example("statement.htm"));
  const RunResult result = runIn(folder, {"REPORT.htm"});
  EXPECT_EQ(result.standardOutput, "REPORT.htm: " + held51 + kept + "\n");
  EXPECT_EQ(result.exitStatus, 51);
  EXPECT_EQ(folder.read("REPORT.txt"), half);
  EXPECT_EQ(draftsIn(folder.path()), std::vector<std::string>{});
  const RunResult done = settings.finish();
  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(folder.read("REPORT.txt"), example("expected.txt"));
}

// The other way round: a settings run meets the lock the statement mode
// holds on the report it replaces, and ends with 51 before it empties it.
TEST(StatementModeHeld, aSettingsRunMeetsTheLockOfTheReportInHand) {
  NEED_STRACE();
  ScratchFolder folder;
  folder.write("a.htm", example("statement.htm"));
  folder.write("a.txt", "last month's report\r\n");
  StracedRun statementMode(folder, placing, stopOnce, {"a.htm"});
  ASSERT_TRUE(statementMode.stopped()) << statementMode.trace();
  folder.write("tolvek_m.ini", "a.htm\r\na.txt\r\n");
  const RunResult settings = e2e::runConverter(folder.path());
  EXPECT_EQ(settings.exitStatus, 51);
  EXPECT_EQ(settings.standardError, e2e::failureRows(51, e2e::Location::reportOpen));
  EXPECT_EQ(folder.read("a.txt"), "last month's report\r\n");
  statementMode.resume();
  const RunResult result = statementMode.finish();
  EXPECT_EQ(result.standardOutput, "a.htm: done\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(folder.read("a.txt"), example("expected.txt"));
}

// Where no report was there, a report that appeared while the statement
// was converted is held as any report: one another run is still writing
// is not replaced, and one nobody holds is replaced whole.
TEST(StatementModeHeld, aNewReportNeverReplacesOneThatAppearedMeanwhile) {
  NEED_STRACE();
  for (const bool holdIt : {true, false}) {
    SCOPED_TRACE(holdIt ? "another run writes it" : "nobody holds it");
    ScratchFolder folder;
    folder.write("a.htm", example("statement.htm"));
    StracedRun statementMode(folder, placing, stopOnce, {"a.htm"});
    ASSERT_TRUE(statementMode.stopped()) << statementMode.trace();
    folder.write("a.txt", "another run's report\r\n");
    std::optional<HeldByAnotherRun> other;
    if (holdIt) {
      other.emplace(folder.file("a.txt"));
    }
    statementMode.resume();
    const RunResult result = statementMode.finish();
    EXPECT_EQ(result.standardOutput, holdIt ? "a.htm: " + held51 + kept + "\n" : "a.htm: done\n");
    EXPECT_EQ(result.exitStatus, holdIt ? 51 : 0);
    EXPECT_EQ(folder.read("a.txt"), holdIt ? "another run's report\r\n" : example("expected.txt"));
    EXPECT_EQ(draftsIn(folder.path()), std::vector<std::string>{});
  }
}

// A statement replaced by another run, or rewritten in place, while it was
// converted: its report would be that of neither. It is not put in place,
// and the report the other run made stays.
TEST(StatementModeHeld, aStatementThatChangedWhileItWasConvertedIsNotPutInPlace) {
  NEED_STRACE();
  const struct {
    const char* what;
    bool inPlace;
  } cases[] = {{"replaced by a rename", false}, {"rewritten in place", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("m.htm", e2e::largeStatement(2000));
    StracedRun first(folder, placing, stopOnce, {"m.htm"});
    ASSERT_TRUE(first.stopped()) << first.trace();
    if (c.inPlace) {
      folder.write("m.htm", example("statement.htm"));
    } else {
      folder.write("m.new", example("statement.htm"));
      ASSERT_EQ(::rename(folder.file("m.new").c_str(), folder.file("m.htm").c_str()), 0);
    }
    const RunResult second = runIn(folder, {"m.htm"});
    EXPECT_EQ(second.standardOutput, "m.htm: done\n");
    first.resume();
    const RunResult result = first.finish();
    EXPECT_EQ(result.standardOutput,
              "m.htm: not converted: the statement changed while it was converted; run again" +
                  kept + "\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(folder.read("m.txt"), example("expected.txt"));
    EXPECT_EQ(draftsIn(folder.path()), std::vector<std::string>{});
  }
}

// A folder moved, or its parent replaced by a link, while a statement in
// it is converted: the run works in the folder it opened, so the report
// lands beside its statement, wherever that folder now is.
TEST(StatementModeHeld, aFolderMovedMeanwhileTakesTheReportWithIt) {
  NEED_STRACE();
  ScratchFolder folder;
  ASSERT_EQ(::mkdir(folder.file("jan").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.file("archive").c_str(), 0755), 0);
  folder.write("jan/a.htm", example("statement.htm"));
  StracedRun run(folder, placing, stopOnce, {"jan/a.htm"});
  ASSERT_TRUE(run.stopped()) << run.trace();
  ASSERT_EQ(::rename(folder.file("jan").c_str(), folder.file("archive/jan").c_str()), 0);
  run.resume();
  const RunResult result = run.finish();
  EXPECT_EQ(result.standardOutput, "a.htm: done\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(folder.read("archive/jan/a.txt"), example("expected.txt"));
  EXPECT_FALSE(folder.exists("jan"));
  EXPECT_EQ(draftsIn(folder.path()), std::vector<std::string>{});
}

// While a report is written, nobody may read it whom the final report would
// not let read it: a draft that replaces a report is its owner's alone, a
// new report's draft has the bits a new report gets. Planted links on the
// names a draft could be guessed to take change nothing: the report is
// never written in place.
TEST(StatementModeHeld, aDraftIsPrivateAndNeverTheReportItself) {
  NEED_STRACE();
  const struct {
    const char* what;
    bool oldReport;
    unsigned oldBits;
    unsigned draftBits;
    unsigned reportBits;
  } cases[] = {
      {"a private report replaced", true, 0600, 0600, 0600},
      {"a shared report replaced", true, 0664, 0600, 0664},
      {"setuid and setgid bits are not carried onto new bytes", true, 06755, 0600, 0755},
      {"a new report", false, 0, 0644, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("secret.htm", example("statement.htm"));
    if (c.oldReport) {
      folder.write("secret.txt", "last month's secret\r\n");
      ASSERT_EQ(::chmod(folder.file("secret.txt").c_str(), c.oldBits), 0);
    }
    e2e::RunOptions options;
    options.umask = 022;
    StracedRun run(folder, placing, stopOnce, {"secret.htm"}, options);
    ASSERT_TRUE(run.stopped()) << run.trace();
    const std::vector<std::string> drafts = draftsIn(folder.path());
    if (c.oldReport) {
      ASSERT_EQ(drafts.size(), 1u);
      EXPECT_EQ(statOf(drafts[0]).st_mode & 07777, c.draftBits);
      EXPECT_EQ(e2e::readFile(drafts[0]), example("expected.txt"));
    } else {
      // A new report is written into a file of no name at all: nobody can
      // open it, and nothing of it outlives the run.
      EXPECT_EQ(drafts, std::vector<std::string>{});
    }
    if (c.oldReport) {
      EXPECT_EQ(folder.read("secret.txt"), "last month's secret\r\n");
    } else {
      EXPECT_FALSE(folder.exists("secret.txt"));
    }
    run.resume();
    const RunResult result = run.finish();
    EXPECT_EQ(result.standardOutput, "secret.htm: done\n");
    EXPECT_EQ(statOf(folder.file("secret.txt")).st_mode & 07777, c.reportBits);
    EXPECT_EQ(folder.read("secret.txt"), example("expected.txt"));
  }
}

// A new report is written into a file of no name until it is put in place:
// a run killed (SIGKILL) while it is written leaves nothing behind. One that
// replaces a report leaves at most its named draft.
TEST(StatementModeHeld, aKilledRunLeavesNothingOfANewReport) {
  NEED_STRACE();
  for (const bool oldReport : {false, true}) {
    SCOPED_TRACE(oldReport ? "replacing a report" : "a new report");
    ScratchFolder folder;
    folder.write("a.htm", example("statement.htm"));
    if (oldReport) {
      folder.write("a.txt", "last month's report\r\n");
    }
    StracedRun run(folder, placing, stopOnce, {"a.htm"});
    ASSERT_TRUE(run.stopped()) << run.trace();
    run.kill();
    run.finish();
    EXPECT_EQ(draftsIn(folder.path()).size(), oldReport ? 1u : 0u);
    EXPECT_EQ(folder.read("a.txt"), oldReport ? "last month's report\r\n" : "");
    EXPECT_EQ(folder.exists("a.txt"), oldReport);
  }
}

// The process number names no draft: links laid beforehand on the names a
// run of that number could be guessed to take change nothing, and the
// report is put in place whole.
TEST(StatementModeHeld, linksOnTheNamesOfTheProcessNumberAreNoDraft) {
  if (e2e::binaryIsWindows() || e2e::binaryIsNode()) {
    GTEST_SKIP() << "the process that lays the links must become the run";
  }
  ScratchFolder folder;
  folder.write("a.htm", example("statement.htm"));
  folder.write("a.txt", "last month's report\r\n");
  folder.write("victim", "not to be written\r\n");
  // A shell that lays the links for its own number, then becomes the run.
  e2e::RunOptions options;
  options.binary = "/bin/sh";
  const std::string script =
      "for i in $(seq 1 100); do ln -s victim .tolvek_m-unfinished-report-$$-$i; done; "
      "exec \"$0\" a.htm";
  const RunResult result = runIn(folder, {"-c", script, e2e::converterPath()}, options);
  EXPECT_EQ(result.standardOutput, "a.htm: done\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(folder.read("a.txt"), example("expected.txt"));
  EXPECT_EQ(folder.read("victim"), "not to be written\r\n");
  int links = 0;
  for (const auto& item : std::filesystem::directory_iterator(folder.path())) {
    links += std::filesystem::is_symlink(item.symlink_status()) ? 1 : 0;
  }
  EXPECT_EQ(links, 100);
}

// A folder path so long that the report's name fits the system's limit and
// a draft's longer name would not: the run works in the folder it opened,
// so the report is still written aside and put in place whole.
TEST(StatementModeHeld, aFolderPathNearTheSystemsLimitIsNoLimit) {
  NEED_STRACE();
  for (const bool oldReport : {false, true}) {
    SCOPED_TRACE(oldReport ? "replacing a report" : "a new report");
    ScratchFolder folder;
    std::string deep = folder.path();
    const std::string part(200, 'd');
    while (deep.size() + 1 + part.size() + std::string("/a.txt").size() < 4073) {
      deep += "/" + part;
      ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0) << deep.size();
    }
    const std::string last(4072 - deep.size() - std::string("/a.txt").size() - 1, 'e');
    deep += "/" + last;
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
    ASSERT_EQ(deep.size() + std::string("/a.txt").size(), 4072u);
    {
      std::ofstream(deep + "/a.htm", std::ios::binary) << example("statement.htm");
      if (oldReport) {
        std::ofstream(deep + "/a.txt", std::ios::binary) << "last month's report\r\n";
      }
    }
    StracedRun run(folder, placing, stopOnce, {deep + "/a.htm"});
    ASSERT_TRUE(run.stopped()) << run.trace();
    EXPECT_EQ(e2e::readFile(deep + "/a.txt"), oldReport ? "last month's report\r\n" : "")
        << "never written in place";
    run.resume();
    const RunResult result = run.finish();
    EXPECT_EQ(result.standardOutput, "a.htm: done\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(e2e::readFile(deep + "/a.txt"), example("expected.txt"));
    EXPECT_EQ(draftsIn(folder.path()), std::vector<std::string>{});
  }
}

// An ending signal that comes as the report is renamed into place waits
// for the line that says so: the statement counts as done, and the run
// ends after its line with the signal's status.
TEST(StatementModeHeld, aSignalAtTheRenameWaitsForTheOutcomeLine) {
  NEED_STRACE();
  const struct {
    const char* signal;
    bool oldReport;
    int status;
  } cases[] = {
      {"SIGTERM", true, 143}, {"SIGHUP", true, 129},   {"SIGTERM", false, 143},
      {"SIGQUIT", true, 131}, {"SIGUSR1", false, 138},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + (c.oldReport ? ", replacing a report" : ", a new one"));
    ScratchFolder folder;
    folder.write("a.htm", example("statement.htm"));
    folder.write("b.htm", example("statement.htm"));
    if (c.oldReport) {
      folder.write("a.txt", "last month's report\r\n");
    }
    StracedRun run(folder, "renameat,renameat2,linkat",
                   std::string("signal=") + c.signal + ":when=1", {"a.htm", "b.htm"});
    const RunResult result = run.finish();
    EXPECT_EQ(result.standardOutput, "a.htm: done\n");
    EXPECT_EQ(result.standardError, "tolvek_m: interrupted\n");
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(folder.read("a.txt"), example("expected.txt"));
    EXPECT_FALSE(folder.exists("b.txt"));
    EXPECT_EQ(draftsIn(folder.path()), std::vector<std::string>{});
    EXPECT_NE(run.trace().find("--- " + std::string(c.signal)), std::string::npos)
        << "the signal was sent at the rename: " << run.trace();
  }
}

}  // namespace
