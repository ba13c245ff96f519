// SPDX-License-Identifier: MIT
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <string>

#include "fake/fake_run.h"
#include "support/expect_failure.h"
#include "support/fixtures.h"
#include "support/text_of.h"
#include "text/store.h"

namespace tolvek {

namespace {

// Checks scanSettings by itself, then whole runs of the converter on fake files. A run reads the
// statement and report names from the settings file, opens the statement and only then creates the
// report, so the point of failure decides whether an old report survives. A failing run returns
// its failure code as the exit status and writes rows to standard error that name the code and the
// location.
struct SettingsCase {
  const char* settings;
  const char* statementName;
  const char* reportName;
};

TEST(SettingsScan, lastMatchingLineWins) {
  // A line with ".htm" anywhere in it names the statement, even "x.htm.txt", which is then not
  // taken as a report. Matching is in lower case only, blanks around a name are kept, and a last
  // line without CR LF still counts. In the first row c.htm replaces a.htm because it comes later.
  const SettingsCase cases[] = {
      {"a.htm\r\nb.txt\r\nc.htm\r\n", "c.htm", "b.txt"},
      {"x.htm.txt\r\n", "x.htm.txt", ""},
      {"r1.txt\r\nr2.txt\r\ns.htm", "s.htm", "r2.txt"},
      {"  s.htm \r\n\tr.txt\r\n", "  s.htm ", "\tr.txt"},
      {"S.HTM\r\nR.Txt\r\nnotes\r\n", "", ""},
      {"s.htm\nr.txt\n", "s.htm\nr.txt\n", ""},  // LF alone ends no line
      {"", "", ""},
  };
  for (const SettingsCase& c : cases) {
    fake::resetWorld();
    fake::putFile("tolvek_m.ini", c.settings);
    SettingsNames names;
    scanSettings(names);
    EXPECT_EQ(bytesOf(names.statementName), c.statementName) << c.settings;
    EXPECT_EQ(bytesOf(names.reportName), c.reportName) << c.settings;
    EXPECT_EQ(fake::world().openHandles, 0);
  }
}

class RunSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::resetWorld(); }
  // These checks hold after failing runs too: every handle must be closed, and nothing may have
  // gone to standard output, since failure rows belong on standard error.
  void TearDown() override {
    EXPECT_EQ(fake::world().openHandles, 0);
    EXPECT_TRUE(fake::world().standardOutput.empty());
  }
  static std::string failureRows(int code, Location where) {
    return fixtures::failureRows(code, locationNumber(where));
  }
};

TEST_F(RunSequenceTest, normalRunCreatesTheReportAndEndsWithZero) {
  fake::putFile("TOLVEK_M.INI", "stmt.htm\r\nrep.txt\r\n");
  fake::putFile("stmt.htm", "line one\r\nline two\r\n");
  EXPECT_EQ(fake::runWholeConverter(), 0);
  EXPECT_TRUE(fake::fileExists("REP.TXT"));
  EXPECT_TRUE(fake::world().standardError.empty());
  const std::vector<std::string> expected = {
      "open TOLVEK_M.INI", "read",  "close", "open STMT.HTM", "read",
      "create REP.TXT",    "close", "close"};
  EXPECT_EQ(fake::world().calls, expected);
}

// Each line read gives its room back once its step is done, so files many
// times the store's size are read whole.
TEST_F(RunSequenceTest, filesLargerThanTheStoreAreReadLineByLine) {
  // Each line takes 252 bytes with its CR LF, so 400 of them make 100,800 bytes. The settings file
  // holds that twice, with the two names in between, so they must be found after 400 other lines
  // and kept through 400 more.
  const std::string line = std::string(250, 'x') + "\r\n";
  std::string manyLines;
  for (int i = 0; i < 400; ++i) {
    manyLines += line;
  }
  fake::putFile("TOLVEK_M.INI", manyLines + "stmt.htm\r\nrep.txt\r\n" + manyLines);
  fake::putFile("stmt.htm", manyLines);
  EXPECT_EQ(fake::runWholeConverter(), 0) << fake::stringOf(fake::world().standardError);
  // Lines 57 to 85 are copied whole.
  std::string copied;
  // Both ends count: 29 lines, or 7,308 bytes.
  for (int number = 57; number <= 85; ++number) {
    copied += line;
  }
  EXPECT_EQ(fake::fileContent("REP.TXT"), copied);
}

TEST_F(RunSequenceTest, missingSettingsFileIs53AtItsOpening) {
  // The reset world has no settings file, so the very first opening fails.
  EXPECT_EQ(fake::runWholeConverter(), 53);
  EXPECT_EQ(fake::stringOf(fake::world().standardError), failureRows(53, Location::settingsOpen));
}

TEST_F(RunSequenceTest, noStatementLineIs64AndNoReportIsCreated) {
  fake::putFile("tolvek_m.ini", "rep.txt\r\n");
  // The statement name stays empty, and opening an empty name is failure 64.
  EXPECT_EQ(fake::runWholeConverter(), 64);
  EXPECT_EQ(fake::stringOf(fake::world().standardError), failureRows(64, Location::statementOpen));
  EXPECT_FALSE(fake::fileExists("REP.TXT"));
}

TEST_F(RunSequenceTest, noReportLineIs64AtTheReportOpening) {
  fake::putFile("tolvek_m.ini", "s.htm\r\n");
  fake::putFile("s.htm", "x\r\n");
  // The statement must exist here, or the run would stop at its opening with 53 and not reach the
  // report.
  EXPECT_EQ(fake::runWholeConverter(), 64);
  EXPECT_EQ(fake::stringOf(fake::world().standardError), failureRows(64, Location::reportOpen));
}

TEST_F(RunSequenceTest, missingStatementLeavesTheReportUntouched) {
  fake::putFile("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  fake::putFile("R.TXT", "old report");
  EXPECT_EQ(fake::runWholeConverter(), 53);
  EXPECT_EQ(fake::stringOf(fake::world().standardError), failureRows(53, Location::statementOpen));
  // Creating a file empties it, so the old content survives only because the statement is opened
  // first.
  EXPECT_EQ(fake::fileContent("R.TXT"), "old report");
}

TEST_F(RunSequenceTest, reportInAMissingFolderIs76AndTheStatementIsClosed) {
  fake::putFile("tolvek_m.ini", "s.htm\r\nnowhere/r.txt\r\n");
  fake::putFile("s.htm", "x\r\n");
  // The statement is already open when the creation fails; the handle check in TearDown shows that
  // it gets closed.
  EXPECT_EQ(fake::runWholeConverter(), 76);
  EXPECT_EQ(fake::stringOf(fake::world().standardError), failureRows(76, Location::reportOpen));
}

TEST_F(RunSequenceTest, emptyStatementGivesAnEmptyReport) {
  fake::putFile("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  fake::putFile("s.htm", "");
  fake::putFile("R.TXT", "previous content");
  EXPECT_EQ(fake::runWholeConverter(), 0);
  // The report is created even when there is nothing to copy, which removes its previous content.
  EXPECT_EQ(fake::fileContent("R.TXT"), "");
}

TEST_F(RunSequenceTest, startRefusalsGoToStandardOutputWithoutLineEnd) {
  struct Refusal {
    int major;
    bool memory;
    const char* message;
  };
  // The last row fails both conditions and gets the version message, so the version is judged
  // before the memory.
  const Refusal refusals[] = {
      {1, true, "Requires DOS #2.XX/3.XX"},
      {5, false, "Program too big to fit in memory"},
      {1, false, "Requires DOS #2.XX/3.XX"},
  };
  for (const Refusal& r : refusals) {
    fake::resetWorld();
    fake::putFile("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
    fake::world().majorVersion = r.major;
    fake::world().memoryAvailable = r.memory;
    EXPECT_EQ(fake::runWholeConverter(), 1);
    EXPECT_EQ(fake::stringOf(fake::world().standardOutput), r.message);
    EXPECT_TRUE(fake::world().calls.empty());  // no file touched, console not cleared
    // TearDown requires empty standard output, so the expected message of the last refusal has to
    // be removed here.
    fake::world().standardOutput.clear();
  }
}

}  // namespace

}  // namespace tolvek
