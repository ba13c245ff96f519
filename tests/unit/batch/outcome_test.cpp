// SPDX-License-Identifier: MIT
// The statement mode's own texts and judgements: the catalogue in both
// languages, what a failure code and location say failed, the outcome of a
// run, the escaped names; and a statement's run inside the process on the
// fake backend, which starts afresh after a failing one.
#include "batch/outcome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/messages.h"
#include "failure/locations.h"
#include "fake/fake_run.h"
#include "files/run_frame.h"
#include "run/statement_run.h"

namespace tolvek {
namespace {

std::string example(const std::string& name) {
  std::ifstream in(std::string(TOLVEK_EXAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

int insertions(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) {
    ++count;
  }
  return count;
}

TEST(MessageCatalogue, everyMessageHasBothLanguagesWithTheSameInsertions) {
  for (int i = 0; i < static_cast<int>(Message::count); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    const std::string english = catalogueText(static_cast<Message>(i), Language::english);
    const std::string russian = catalogueText(static_cast<Message>(i), Language::russian);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(russian.empty());
    EXPECT_NE(english, russian);
    EXPECT_EQ(insertions(english), insertions(russian));
    // Russian words, in letters Windows-1251 has: it is how they are shown.
    EXPECT_NE(russian.find("\xD0"), std::string::npos) << russian;
    EXPECT_EQ(windows1251Of(russian).find('?'), std::string::npos) << russian;
    for (const char c : english) {
      EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << english;
    }
  }
}

TEST(FailureWhat, theCodeAndTheLocationSayWhatFailed) {
  const struct {
    int code;
    int location;  // -1: no failure report was shown
    const char* what;
  } cases[] = {
      {67, 11, "settings file cannot be read: no free file handle"},
      {53, 20, "statement not found"},
      {76, 20, "statement not found"},
      {75, 20, "statement cannot be read"},
      {72, 23, "statement cannot be read: data fault"},
      {75, 21, "report cannot be written"},
      {61, 336, "report cannot be written: the disk is full"},
      {61, 102, "report cannot be written: the disk is full"},
      {70, 25, "report cannot be written: write-protected"},
      {14, 101, "while converting: internal limit"},
      {52, 300, "while converting: internal error"},
      // No report shown: the code alone.
      {75, -1, "access denied"},
      {61, -1, "the disk is full"},
      {99, -1, ""},
      {51, 22, "statement cannot be read: system error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " at " + std::to_string(c.location));
    EXPECT_EQ(failureWhat(c.code, c.location), c.what);
  }
}

TEST(RunOutcome, eachEndOfARunHasItsOutcome) {
  const struct {
    int status;
    std::string refusal;
    int location;
    bool reportEmpty;
    OutcomeKind kind;
    const char* text;
  } cases[] = {
      {0, "", -1, false, OutcomeKind::done, "done"},
      {0, "", -1, true, OutcomeKind::emptyReport,
       "not converted: the statement has no telephone head"},
      {1, "", -1, false, OutcomeKind::refused, "refused"},
      {1, "Program too big to fit in memory", -1, false, OutcomeKind::notConverted,
       "not converted: the system cannot run tolvek_m (Program too big to fit in memory)"},
      {1, "Requires DOS #2.XX/3.XX", -1, false, OutcomeKind::notConverted,
       "not converted: the system cannot run tolvek_m (Requires DOS #2.XX/3.XX)"},
      {53, "", 20, false, OutcomeKind::failed, "failed with code 53 (statement not found)"},
      {99, "", -1, false, OutcomeKind::failed, "failed with code 99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Outcome outcome = outcomeOfRun(c.status, c.refusal, c.location, c.reportEmpty);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.text, c.text);
  }
}

TEST(EscapedName, everyNameKeepsOneLineAndNoTwoLookAlike) {
  const struct {
    std::string name;
    const char* shown;
  } cases[] = {
      {"plain.htm", "plain.htm"},
      {"new\nline.htm", "new\\nline.htm"},
      {"cr\r.htm", "cr\\r.htm"},
      {"tab\t.htm", "tab\\t.htm"},
      {"back\\n.htm", "back\\\\n.htm"},
      {std::string("nul\0.htm", 8), "nul\\000.htm"},
      {"bell\a\x7F.htm", "bell\\007\\177.htm"},
      {"\xD0\x98.htm", "\xD0\x98.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapedName(c.name), c.shown);
  }
}

// A run inside the process after one that failed starts as a fresh
// process does: the failing run's report row is its own, and the next
// run's report is the whole one.
TEST(StatementRunInProcess, aRunAfterAFailingOneStartsAfresh) {
  fake::resetWorld();
  fake::putFile("good.htm", example("statement.htm"));
  fake::putFile("missing.txt", "old report\r\n");
  const StatementRun failed = runStatement("missing.htm", "missing.txt");
  EXPECT_EQ(failed.exitStatus, 53);
  EXPECT_EQ(failed.failureLocation, locationNumber(Location::statementOpen));
  EXPECT_EQ(std::string(failed.consoleText.begin(), failed.consoleText.end()),
            "Error 53  at pgm-ctr: 20 \n");
  EXPECT_EQ(fake::fileContent("missing.txt"), "old report\r\n");
  const StatementRun done = runStatement("good.htm", "good.txt");
  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(done.failureLocation, -1);
  EXPECT_TRUE(done.consoleText.empty());
  EXPECT_EQ(fake::fileContent("good.txt"), example("expected.txt"));
  // No name of the private run is left standing for the real files.
  EXPECT_FALSE(fake::fileExists("STATEMENT.HTM"));
  EXPECT_FALSE(fake::fileExists("REPORT.TXT"));
}

#ifndef _WIN32
void runInsideARun() {
  runWithinProcess(+[] {});
}

// A run inside a run is refused at once, not left to a comment.
TEST(StatementRunInProcessDeathTest, aRunInsideARunIsRefused) {
  EXPECT_DEATH(runWithinProcess(runInsideARun), "a run inside a run");
}
#endif

TEST(StatementRunInProcess, aSystemThatCannotRunTheConverterOpensNothing) {
  fake::resetWorld();
  fake::world().memoryAvailable = false;
  fake::putFile("good.htm", example("statement.htm"));
  const StatementRun run = runStatement("good.htm", "good.txt");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.refusal, "Program too big to fit in memory");
  EXPECT_FALSE(fake::fileExists("good.txt"));
}

}  // namespace
}  // namespace tolvek
