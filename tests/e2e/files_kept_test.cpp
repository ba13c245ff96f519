// SPDX-License-Identifier: MIT
// Runs that must lose nothing and end with a failure report rather than a
// kill: a report name that is another name for an input, closed standard
// streams, a file-size limit that falls at the end of a write, a report on a
// pipe nobody reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"

namespace {

using e2e::example;

using e2e::failureRows;
using e2e::Location;
using e2e::RunResult;
using e2e::ScratchFolder;
using e2e::Snapshot;
using e2e::snapshotOf;

const std::string exampleSettings = "statement.htm\r\nreport.txt\r\n";

struct AliasCase {
  const char* what;
  std::string settings;
  std::function<void(const ScratchFolder&)> prepare;  // after the settings and statement.htm
};

TEST(FilesKept, aReportThatIsAnotherNameForAnInputIsRefusedAndNothingIsEmptied) {
  namespace fs = std::filesystem;
  const AliasCase cases[] = {
      {"a hard link to the statement", exampleSettings,
       [](const ScratchFolder& f) {
         fs::create_hard_link(f.file("statement.htm"), f.file("report.txt"));
       }},
      {"a symbolic link to the statement", exampleSettings,
       [](const ScratchFolder& f) { fs::create_symlink("statement.htm", f.file("report.txt")); }},
      {"a path through a folder back to the statement",
       "statement.htm\r\nsub.txt/../STATEMENT.HTM\r\n",
       [](const ScratchFolder& f) { fs::create_directory(f.file("sub.txt")); }},
      {"another letter case of the statement's name", "a.htm.txt\r\nA.HTM.txt\r\n",
       [](const ScratchFolder& f) { f.write("a.htm.txt", example("statement.htm")); }},
      {"a symbolic link to the settings file", exampleSettings,
       [](const ScratchFolder& f) { fs::create_symlink("tolvek_m.ini", f.file("report.txt")); }},
      {"a hard link to the settings file", exampleSettings,
       [](const ScratchFolder& f) {
         fs::create_hard_link(f.file("tolvek_m.ini"), f.file("report.txt"));
       }},
  };
  for (const AliasCase& c : cases) {
    ScratchFolder folder;
    e2e::writeExampleRun(folder, c.settings);
    c.prepare(folder);
    const Snapshot before = snapshotOf(folder);
    const RunResult result = e2e::runConverter(folder.path());
    EXPECT_EQ(result.exitStatus, 75) << c.what;
    EXPECT_EQ(result.standardError, failureRows(75, Location::reportOpen)) << c.what;
    EXPECT_EQ(result.standardOutput, "") << c.what;
    e2e::expectOnlyReportChanged(before, snapshotOf(folder), "");
  }
}

TEST(FilesKept, aReportThatIsALinkToAnUnrelatedFileIsWrittenThere) {
  ScratchFolder folder;
  e2e::writeExampleRun(folder, exampleSettings);
  folder.write("other.txt", "an older report\r\n");
  std::filesystem::create_symlink("other.txt", folder.file("report.txt"));
  const RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(folder.read("other.txt"), example("expected.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("report.txt")));
  EXPECT_EQ(folder.read("statement.htm"), example("statement.htm"));
}

TEST(FilesKept, closedOutputAndErrorNeverCarryConsoleTextIntoTheReport) {
  // A mismatch: the refusal is the one console text of the run.
  const e2e::Mismatch mismatch = e2e::mismatchStatement();
  ScratchFolder folder;
  folder.write("tolvek_m.ini", exampleSettings);
  folder.write("statement.htm", mismatch.statement);
  e2e::RunOptions options;
  options.closeOutputAndError = true;
  const RunResult result = e2e::runConverter(folder.path(), options);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(folder.read("REPORT.TXT"), mismatch.report);
  EXPECT_EQ(folder.read("statement.htm"), mismatch.statement);
  EXPECT_EQ(folder.read("tolvek_m.ini"), exampleSettings);
}

TEST(FilesKept, aFileSizeLimitAtTheEndOfAWriteIsAFullDiskNotAKill) {
  const std::string full = example("expected.txt");
  const std::size_t firstLineEnd = full.find("\r\n") + 2;
  // Both ends of the first line's writes: its bytes, then its CR LF.
  for (const std::size_t limit : {firstLineEnd - 2, firstLineEnd}) {
    ScratchFolder folder;
    e2e::writeExampleRun(folder, exampleSettings);
    e2e::RunOptions options;
    options.fileSizeLimit = static_cast<long>(limit);
    const RunResult result = e2e::runConverter(folder.path(), options);
    EXPECT_EQ(result.exitStatus, 61) << "limit " << limit;
    EXPECT_EQ(folder.read("REPORT.TXT"), full.substr(0, limit)) << "limit " << limit;
  }
}

TEST(FilesKept, aReportOnABrokenPipeEndsWithAFailureReport) {
  ScratchFolder folder;
  e2e::writeExampleRun(folder, exampleSettings);
  std::filesystem::create_symlink("/dev/stdout", folder.file("report.txt"));
  e2e::RunOptions options;
  options.outputToClosedPipe = true;
  const RunResult result = e2e::runConverter(folder.path(), options);
  EXPECT_EQ(result.exitStatus, 51);
  EXPECT_EQ(result.standardError, failureRows(51, Location::phoneBlockWrite));
  EXPECT_EQ(folder.read("statement.htm"), example("statement.htm"));
}

}  // namespace
