// SPDX-License-Identifier: MIT
// The statement mode over the fake's world, from the command line to the
// outcome lines: which names are statements, the outcome and the status of
// each ending, reports put in place whole or not at all, the guards between
// the statements of one command line, an interrupt and lost outcome lines.
#include "statement_mode/statement_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_run.h"
#include "support/examples.h"
#include "support/fixtures.h"
#include "system/path_names.h"

namespace tolvek {
namespace {

using fixtures::example;

// A statement whose call sheet names another telephone than its head.
std::string mismatchStatement() {
  std::string statement;
  for (int number = 1; number <= 45; ++number) {
    std::string line = "line " + std::to_string(number);
    if (number == 3) {
      line = "  " + fixtures::phoneMarker + " 3452 41-27-93  account 4471";
    } else if (number == 40) {
      line = "   " + fixtures::titleMarker + " " + fixtures::phoneMarker + " 3452 41-27-39";
    }
    statement += line + "\r\n";
  }
  return statement;
}

// The outcome of that statement: both labels, as it holds them.
const std::string mismatchRefused =
    "refused: the telephone numbers differ: 3452 41-27-93 in the head, 3452 41-27-39 in the call "
    "sheet";

const std::string noHead = "<html><body>no statement here</body></html>\r\n";
const std::string oldReport = "last month's report\r\n";

// A name in the folder the folder cases use, as the mode joins them.
std::string inFolder(const std::string& name) {
  return os::joined("dir", name);
}

struct Ran {
  int status;
  std::string output;
  std::string error;
};

Ran run(const std::vector<std::string>& arguments) {
  fake::world().standardOutput.clear();
  fake::world().standardError.clear();
  Ran ran;
  ran.status = runStatementMode(arguments);
  ran.output = fake::stringOf(fake::world().standardOutput);
  ran.error = fake::stringOf(fake::world().standardError);
  return ran;
}

// The drafts left anywhere in the world.
std::vector<std::string> draftsLeft() {
  std::vector<std::string> drafts;
  for (const auto& [name, file] : fake::world().files) {
    if (os::baseName(name).rfind(".tolvek_m-", 0) == 0) {
      drafts.push_back(name);
    }
  }
  return drafts;
}

TEST(StatementMode, aStatementAloneEndsWithItsOutcomeAndItsRunsStatus) {
  const struct {
    const char* what;
    std::string statement;
    bool readOnlyReport;
    int status;
    std::string outcome;
  } cases[] = {
      {"the example", example("statement.htm"), false, 0, "done"},
      {"a mismatch", mismatchStatement(), false, 1, mismatchRefused},
      {"a read-only report", example("statement.htm"), true, 75,
       "failed with code 75 (report cannot be written: it is read-only: clear its read-only "
       "mark, or delete it)"},
      {"no telephone head", noHead, false, 1, "not converted: the statement has no telephone head"},
      {"empty", "", false, 1, "not converted: the statement is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake::resetWorld();
    fake::putFile("march.htm", c.statement);
    if (c.readOnlyReport) {
      fake::putFile("march.txt", oldReport, true);
    }
    const Ran ran = run({"march.htm"});
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.output, std::string("march.htm: ") + c.outcome + "\n");
    EXPECT_EQ(ran.error, "");
    if (c.status == 0) {
      EXPECT_EQ(fake::fileContent("march.txt"), example("expected.txt"));
    } else if (c.readOnlyReport) {
      EXPECT_EQ(fake::fileContent("march.txt"), oldReport);
    } else {
      EXPECT_FALSE(fake::fileExists("march.txt")) << "no report, not even an empty one";
    }
    EXPECT_EQ(draftsLeft(), std::vector<std::string>{});
    EXPECT_EQ(fake::world().draftInHand, "")
        << "an ending signal would remove a draft still in hand";
    EXPECT_EQ(fake::world().openHandles, 0);
  }
}

// Only a done statement replaces its report; every other ending says the
// earlier one was kept, and a statement with none leaves none.
TEST(StatementMode, onlyADoneStatementReplacesItsReport) {
  fake::resetWorld();
  for (const char* name : {"good", "mismatch", "page"}) {
    fake::putFile(std::string(name) + ".txt", oldReport);
  }
  fake::putFile("good.htm", example("statement.htm"));
  fake::putFile("mismatch.htm", mismatchStatement());
  fake::putFile("page.htm", noHead);
  fake::putFile("fresh.htm", mismatchStatement());
  fake::world().links["gone.htm"] = "nowhere.htm";
  const Ran ran = run({"good.htm", "mismatch.htm", "page.htm", "fresh.htm", "gone.htm"});
  EXPECT_EQ(ran.output,
            "good.htm: done\n"
            "mismatch.htm: " +
                mismatchRefused +
                "; the earlier report was left unchanged\n"
                "page.htm: not converted: the statement has no telephone head; the earlier report "
                "was left unchanged\n"
                "fresh.htm: " +
                mismatchRefused +
                "\n"
                "gone.htm: failed with code 53 (statement not found)\n");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(fake::fileContent("good.txt"), example("expected.txt"));
  EXPECT_EQ(fake::fileContent("mismatch.txt"), oldReport);
  EXPECT_EQ(fake::fileContent("page.txt"), oldReport);
  EXPECT_FALSE(fake::fileExists("fresh.txt"));
  EXPECT_FALSE(fake::fileExists("gone.txt"));
  EXPECT_EQ(draftsLeft(), std::vector<std::string>{});
}

TEST(StatementMode, aReportThatCannotBePutInPlaceKeepsTheEarlierOne) {
  fake::resetWorld();
  fake::putFile("good.htm", example("statement.htm"));
  fake::putFile("good.txt", oldReport);
  fake::world().replaceFails = true;
  const Ran ran = run({"good.htm"});
  EXPECT_EQ(ran.output,
            "good.htm: failed with code 75 (report cannot be written); the earlier report was left "
            "unchanged\n");
  EXPECT_EQ(ran.status, 75);
  EXPECT_EQ(fake::fileContent("good.txt"), oldReport);
  EXPECT_EQ(draftsLeft(), std::vector<std::string>{});
}

// The guards between the statements of one command line, in the mode's
// order: the first check that finds something is the one named.
TEST(StatementMode, statementsTheConverterWouldSpoilAreNotConvertedAndTheRestAre) {
  fake::resetWorld();
  fake::world().namesIgnoreCase = false;
  const std::string good = example("statement.htm");
  fake::world().files["same.htm"].bytes = fake::bytesOf(good);
  fake::world().files["same.HTM"].bytes = fake::bytesOf(good);
  fake::putFile("utf8.htm", "\xD0\xA2\xD0\xB5\xD0\xBB: 1\r\n");
  fake::putFile("utf8.txt", oldReport);
  fake::putFile("self.htm", good);
  fake::world().links["self.txt"] = "self.htm";
  fake::world().otherKinds["pipe.htm"] = os::FileKind::pipe;
  fake::putFile("good.htm", good);
  const Ran ran = run({"same.htm", "same.HTM", "utf8.htm", "self.htm", "pipe.htm", "good.htm"});
  EXPECT_EQ(ran.output,
            "same.htm: not converted: its report would overwrite the report of same.HTM\n"
            "same.HTM: not converted: its report would overwrite the report of same.htm\n"
            "utf8.htm: not converted: saved as UTF-8, not Windows-1251; the earlier report was "
            "left unchanged\n"
            "self.htm: not converted: its report would overwrite the statement itself\n"
            "pipe.htm: not converted: it is a named pipe (FIFO), not a file\n"
            "good.htm: done\n");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(fake::fileContent("utf8.txt"), oldReport);
  EXPECT_FALSE(fake::fileExists("same.txt"));
  EXPECT_EQ(fake::fileContent("self.htm"), good);
  EXPECT_EQ(fake::fileContent("good.txt"), example("expected.txt"));
}

// A folder gives its *.htm in any letter case, hidden ones too, in byte
// order; a folder named like a statement, *.html and other files are left,
// and a statement named again (by the folder and by its own name) is
// converted once.
TEST(StatementMode, aFolderGivesEveryStatementInItInByteOrder) {
  fake::resetWorld();
  fake::world().folders.insert("dir");
  fake::world().folders.insert(inFolder("sub.htm"));
  for (const char* name : {"b.htm", "A.HTM", ".hidden.htm"}) {
    fake::putFile(inFolder(name), example("statement.htm"));
  }
  fake::putFile(inFolder("page.xhtml"), example("statement.htm"));
  fake::putFile(inFolder("notes.txt"), "notes\r\n");
  const Ran ran = run({"dir", inFolder("b.htm")});
  EXPECT_EQ(ran.output,
            ".hidden.htm: done\n"
            "A.HTM: done\n"
            "b.htm: done\n");
  EXPECT_EQ(ran.status, 0);
  for (const char* report : {".hidden.txt", "A.txt", "b.txt"}) {
    EXPECT_EQ(fake::fileContent(inFolder(report)), example("expected.txt")) << report;
  }
  EXPECT_FALSE(fake::fileExists(inFolder("page.txt")));
  EXPECT_FALSE(fake::fileExists(inFolder("sub.txt")));
}

TEST(StatementMode, aFolderWithoutStatementsIsSaidAndEndsDone) {
  fake::resetWorld();
  fake::world().folders.insert("dir");
  fake::putFile(inFolder("page.xhtml"), example("statement.htm"));
  const Ran ran = run({"dir"});
  EXPECT_EQ(ran.output, "");
  EXPECT_EQ(ran.error, "tolvek_m: no statements (*.htm) in dir\n");
  EXPECT_EQ(ran.status, 0);
}

// An option the mode does not know refuses the whole command line before
// anything is converted; a name that is no statement is skipped and one
// that leads nowhere is not found, each on a line of its own, and the
// statements beside them are converted.
TEST(StatementMode, onlyAnUnknownOptionOrNoStatementAtAllRefusesTheCommandLine) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* output;
    const char* error;
    bool converted;
  } cases[] = {
      {{"notes.txt", "good.htm"},
       0,
       "notes.txt: skipped: not a statement (.htm, .html)\ngood.htm: done\n",
       "",
       true},
      {{"good.htm", "missing.htm"}, 1, "missing.htm: not found\ngood.htm: done\n", "", true},
      {{"notes.txt", "missing.htm"},
       exitWrongArguments,
       "notes.txt: skipped: not a statement (.htm, .html)\nmissing.htm: not found\n",
       "",
       false},
      {{"--bogus", "good.htm"},
       exitWrongArguments,
       "",
       "tolvek_m: unknown option --bogus (see tolvek_m --help)\n",
       false},
      {{"--version", "good.htm"},
       exitWrongArguments,
       "",
       "tolvek_m: --version takes no other arguments (see tolvek_m --help)\n",
       false},
      {{"--"},
       exitWrongArguments,
       "",
       "tolvek_m: -- names no statement or folder (with no argument at all, the run reads "
       "tolvek_m.ini)\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    fake::resetWorld();
    fake::putFile("good.htm", example("statement.htm"));
    fake::putFile("notes.txt", "notes\r\n");
    const Ran ran = run(c.arguments);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.error, c.error);
    EXPECT_EQ(ran.output, c.output);
    EXPECT_EQ(fake::fileExists("good.txt"), c.converted);
  }
}

// A name longer than the host allows leads nowhere, and the line says why.
TEST(StatementMode, aNameTooLongIsSaidSo) {
  fake::resetWorld();
  fake::putFile("good.htm", example("statement.htm"));
  const std::string longName = std::string(300, 'n') + ".htm";
  const Ran ran = run({longName, "good.htm"});
  EXPECT_EQ(ran.output, longName + ": not found: the name is too long\ngood.htm: done\n");
  EXPECT_EQ(ran.status, 1);
}

TEST(StatementMode, aNameAfterTwoDashesMayBeginWithADash) {
  fake::resetWorld();
  fake::putFile("-march.htm", example("statement.htm"));
  const Ran ran = run({"--", "-march.htm"});
  EXPECT_EQ(ran.output, "-march.htm: done\n");
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(fake::fileContent("-march.txt"), example("expected.txt"));
}

// An interrupt lets the statement in hand finish and converts no other.
TEST(StatementMode, anInterruptStopsAfterTheStatementInHand) {
  fake::resetWorld();
  fake::putFile("one.htm", example("statement.htm"));
  fake::putFile("two.htm", example("statement.htm"));
  fake::world().interruptAtAsk = 2;  // asked before each statement: during the first
  const Ran ran = run({"one.htm", "two.htm"});
  EXPECT_EQ(ran.output, "one.htm: done\n");
  EXPECT_EQ(ran.error, "tolvek_m: interrupted\n");
  EXPECT_EQ(ran.status, 130);
  EXPECT_EQ(fake::fileContent("one.txt"), example("expected.txt"));
  EXPECT_FALSE(fake::fileExists("two.txt"));
  EXPECT_EQ(fake::world().interruptMessage, "tolvek_m: interrupted\n");
}

// Outcome lines that cannot be written do not stop the conversions; the
// run says so at its end and is no success.
TEST(StatementMode, lostOutcomeLinesEndTheModeWith1) {
  fake::resetWorld();
  fake::putFile("good.htm", example("statement.htm"));
  fake::world().standardOutputFails = true;
  const Ran ran = run({"good.htm"});
  EXPECT_EQ(ran.error, "tolvek_m: the outcome lines could not all be written\n");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(fake::fileContent("good.txt"), example("expected.txt"));
  // The next command line in this process starts with none lost.
  fake::world().standardOutputFails = false;
  const Ran again = run({"good.htm"});
  EXPECT_EQ(again.error, "");
  EXPECT_EQ(again.status, 0);
}

// A window of its own waits for a key once, whatever the outcome: the
// clerk who dragged a file onto the icon reads a refusal too.
TEST(StatementMode, theOutcomesAreHeldOnceWhateverTheOutcome) {
  const std::vector<std::vector<std::string>> commandLines = {
      {"good.htm"}, {"missing.htm"}, {"notes.txt"}, {"--bogus"}, {"--"}};
  for (const auto& arguments : commandLines) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    fake::resetWorld();
    fake::putFile("good.htm", example("statement.htm"));
    fake::putFile("notes.txt", "notes\r\n");
    run(arguments);
    EXPECT_EQ(fake::world().heldOutcomes, std::vector<std::string>{"Press any key"});
  }
}

}  // namespace
}  // namespace tolvek

namespace tolvek {
namespace {

// After several statements, a person at a terminal gets a summary: how many
// were done of how many, then each not done with its reason, in the order
// they ran, twenty at most and a count of the rest. A script (no terminal)
// gets the outcome lines alone, one per statement.
TEST(StatementMode, aTerminalGetsASummaryOfWhatWasNotDone) {
  const struct {
    const char* what;
    int good;
    int bad;
    bool terminal;
  } cases[] = {
      {"all done", 3, 0, true},
      {"two not done", 2, 2, true},
      {"more than twenty", 1, 23, true},
      {"no terminal", 2, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake::resetWorld();
    fake::world().outputIsTerminal = c.terminal;
    std::vector<std::string> names;
    std::string lines;
    std::string notDone;
    for (int i = 0; i < c.good; ++i) {
      const std::string name = "good" + std::to_string(i) + ".htm";
      fake::putFile(name, example("statement.htm"));
      names.push_back(name);
      lines += name + ": done\n";
    }
    for (int i = 0; i < c.bad; ++i) {
      const std::string name = "bad" + std::to_string(i) + ".htm";
      fake::putFile(name, "");
      names.push_back(name);
      const std::string line = name + ": not converted: the statement is empty\n";
      lines += line;
      if (i < 20) {
        notDone += "  " + line;
      }
    }
    names.push_back("nowhere.htm");
    const Ran ran = run(names);
    std::string expected = "nowhere.htm: not found\n" + lines;
    if (c.terminal) {
      expected += "\nDone: " + std::to_string(c.good) + " of " +
                  std::to_string(c.good + c.bad + 1) + ".\nNot done:\n  nowhere.htm: not found\n";
      expected += c.bad > 19 ? notDone.substr(0, notDone.rfind("  bad19")) : notDone;
      if (c.bad > 19) {
        expected += "  and " + std::to_string(c.bad - 19) + " more\n";
      }
    }
    EXPECT_EQ(ran.output, expected);
    EXPECT_EQ(ran.error, "");
  }
}

}  // namespace
}  // namespace tolvek
