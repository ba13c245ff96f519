// SPDX-License-Identifier: MIT
// Statements and folders named on the command line, converted in one
// process: each report, failure code and outcome equal those of a run with
// no arguments whose settings file names the statement and the report; the
// checks that keep a statement from the converter; the outcome lines and
// the exit status. Names of links, of line ends in names and of the
// interrupt key are in statement_mode_links_test.cpp (Linux only).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"

namespace {

using e2e::example;
using e2e::runIn;
using e2e::RunResult;
using e2e::ScratchFolder;

// A run with no arguments in a folder of its own whose settings file names
// the statement and the report, as a clerk makes it by hand.
struct LoneRun {
  RunResult result;
  std::string report;
  bool reportExists = false;
};

LoneRun loneRun(const std::string& statement, bool readOnlyReport = false) {
  ScratchFolder folder;
  folder.write("tolvek_m.ini", "statement.htm\r\nreport.txt\r\n");
  folder.write("statement.htm", statement);
  if (readOnlyReport) {
    folder.write("REPORT.TXT", "old report\r\n");
    ::chmod(folder.file("REPORT.TXT").c_str(), 0444);
  }
  LoneRun run;
  run.result = e2e::runConverter(folder.path());
  run.reportExists = folder.exists("REPORT.TXT");
  run.report = folder.read("REPORT.TXT");
  return run;
}

// The example's first 300 bytes, before its telephone head, ended at a line
// end: a page with no head, not a statement cut short.
std::string headlessExample() {
  return example("statement.htm").substr(0, 300) + "\r\n";
}

// One process converts a refused statement, one that fails and then the
// example: the outcomes carry the lone runs' codes, the done report is what
// a lone run leaves, byte for byte, and nothing the failing runs left in the
// process changes it. Where a lone run leaves its head-only partial report,
// the statement mode leaves none: only a done statement writes its report.
TEST(StatementMode, eachRunInOneProcessEqualsALoneRun) {
  ScratchFolder folder;
  const e2e::Mismatch mismatch = e2e::mismatchStatement();
  folder.write("mismatch.htm", mismatch.statement);
  folder.write("locked.htm", example("statement.htm"));
  folder.write("locked.txt", "old report\r\n");
  ::chmod(folder.file("locked.txt").c_str(), 0444);
  folder.write("statement.htm", example("statement.htm"));
  const RunResult result = runIn(folder, {"mismatch.htm", "locked.htm", "statement.htm"});
  EXPECT_EQ(result.standardOutput, "mismatch.htm: " + e2e::mismatchRefused +
                                       "\n"
                                       "locked.htm: " +
                                       e2e::readOnlyRefused +
                                       "\n"
                                       "statement.htm: done\n");
  EXPECT_EQ(result.standardError, "");  // the runs' console text stays out of sight
  EXPECT_EQ(result.exitStatus, 1);

  const LoneRun refused = loneRun(mismatch.statement);
  EXPECT_EQ(refused.result.exitStatus, 1);
  EXPECT_NE(refused.report, "");
  EXPECT_FALSE(folder.exists("mismatch.txt"));
  const LoneRun failed = loneRun(example("statement.htm"), true);
  EXPECT_EQ(failed.result.exitStatus, 75);
  EXPECT_EQ(failed.result.standardError, e2e::failureRows(75, e2e::Location::reportOpen));
  EXPECT_EQ(folder.read("locked.txt"), failed.report);
  const LoneRun done = loneRun(example("statement.htm"));
  EXPECT_EQ(done.result.exitStatus, 0);
  EXPECT_EQ(folder.read("statement.txt"), done.report);
  EXPECT_EQ(done.report, example("expected.txt"));
}

// Each run gives back what it held only by starting afresh: without that,
// the texts every run leaves behind at its end would fill the store of the
// runs after it some fourteen hundred statements in.
TEST(StatementMode, runAfterRunInOneProcessEachStartsAfresh) {
  ScratchFolder folder;
  ::mkdir(folder.file("year").c_str(), 0755);
  constexpr int statements = 1500;
  for (int i = 0; i < statements; ++i) {
    folder.write("year/s" + std::to_string(10000 + i) + ".htm", example("statement.htm"));
  }
  const RunResult result = runIn(folder, {"year"});
  EXPECT_EQ(result.exitStatus, 0);
  std::string expected;
  for (int i = 0; i < statements; ++i) {
    expected += "s" + std::to_string(10000 + i) + ".htm: done\n";
  }
  EXPECT_EQ(result.standardOutput, expected);
  EXPECT_EQ(folder.read("year/s" + std::to_string(10000 + statements - 1) + ".txt"),
            example("expected.txt"));
}

// Runs of every ending, back to back in one process: done, refused, failed
// at the report's open, not converted before a run. Under AddressSanitizer
// the process asks LeakSanitizer before it ends, so that a run that leaves
// anything on the heap ends with its report on standard error.
TEST(StatementMode, runsOfEveryEndingBackToBackLeaveNothingBehind) {
  ScratchFolder folder;
  std::vector<std::string> names;
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(100 + i);
    folder.write("good" + n + ".htm", example("statement.htm"));
    folder.write("mismatch" + n + ".htm", e2e::mismatchStatement().statement);
    folder.write("locked" + n + ".htm", example("statement.htm"));
    folder.write("locked" + n + ".txt", "old report\r\n");
    ::chmod(folder.file("locked" + n + ".txt").c_str(), 0444);
    folder.write("empty" + n + ".htm", "");
    for (const char* kind : {"good", "mismatch", "locked", "empty"}) {
      names.push_back(kind + n + ".htm");
    }
  }
  const RunResult result = runIn(folder, names);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(folder.read("good149.txt"), example("expected.txt"));
}

// A statement alone ends with its run's own status; a cut statement whose
// report comes out empty is no success.
TEST(StatementMode, aStatementAloneEndsWithItsRunsStatus) {
  const struct {
    const char* what;
    std::string statement;
    bool readOnlyReport;
    int status;
    std::string outcome;
  } cases[] = {
      {"the example", example("statement.htm"), false, 0, "done"},
      {"a mismatch", e2e::mismatchStatement().statement, false, 1, e2e::mismatchRefused},
      {"a read-only report", example("statement.htm"), true, 75, e2e::readOnlyRefused},
      {"no telephone head", headlessExample(), false, 1,
       "not converted: the statement has no telephone head"},
      {"empty", "", false, 1, "not converted: the statement is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("march.htm", c.statement);
    if (c.readOnlyReport) {
      folder.write("march.txt", "old report\r\n");
      ::chmod(folder.file("march.txt").c_str(), 0444);
    }
    const RunResult result = runIn(folder, {"march.htm"});
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.standardOutput, "march.htm: " + c.outcome + "\n");
    EXPECT_EQ(result.standardError, "");
  }
}

// Where a lone run of a page with no telephone head empties its report,
// the statement mode writes none, and an earlier report keeps its bytes.
TEST(StatementMode, aHeadlessPageLeavesNoEmptyReportWhereALoneRunLeavesOne) {
  ScratchFolder folder;
  folder.write("cut.htm", headlessExample());
  runIn(folder, {"cut.htm"});
  const LoneRun lone = loneRun(headlessExample());
  EXPECT_EQ(lone.result.exitStatus, 0);
  EXPECT_TRUE(lone.reportExists);
  EXPECT_EQ(lone.report, "");
  EXPECT_FALSE(folder.exists("cut.txt"));
  folder.write("cut.txt", "last month's report\r\n");
  const RunResult kept = runIn(folder, {"cut.htm"});
  EXPECT_EQ(kept.standardOutput,
            "cut.htm: not converted: the statement has no telephone head; the earlier report was "
            "left unchanged\n");
  EXPECT_EQ(kept.exitStatus, 1);
  EXPECT_EQ(folder.read("cut.txt"), "last month's report\r\n");
}

// Names that command interpreters and code pages mangle elsewhere are plain
// names: each is converted into its own report and named as it is.
TEST(StatementMode, namesOfAnyCharactersArePlainNames) {
  const std::vector<std::string> names = {
      "Иванов.htm", "Счёт №5 «март».htm", "p%OS%q.htm", "u!v!w.htm", "a^b&c.htm", "with space.htm",
  };
  ScratchFolder folder;
  for (const std::string& name : names) {
    folder.write(name, example("statement.htm"));
  }
  // What a name expanded by a shell or cmd would have led to instead.
  folder.write("pWindows_NTq.htm", e2e::mismatchStatement().statement);
  folder.write("uw.htm", e2e::mismatchStatement().statement);
  const RunResult result = runIn(folder, names);
  std::string expected;
  for (const std::string& name : names) {
    expected += name + ": done\n";
  }
  EXPECT_EQ(result.standardOutput, expected);
  EXPECT_EQ(result.exitStatus, 0);
  for (const std::string& name : names) {
    const std::string report = name.substr(0, name.size() - 4) + ".txt";
    EXPECT_EQ(folder.read(report), example("expected.txt")) << report;
  }
  EXPECT_FALSE(folder.exists("pWindows_NTq.txt"));
  EXPECT_FALSE(folder.exists("uw.txt"));
}

// A path longer than the 260 characters a plain Windows call takes is a
// name like any other, given whole or found in a folder.
TEST(StatementMode, aPathOfAnyLengthIsAPlainName) {
  ScratchFolder folder;
  std::string deep;
  for (int level = 0; level < 5; ++level) {
    deep += (deep.empty() ? "" : "/") + std::string(60, static_cast<char>('a' + level));
    ASSERT_EQ(::mkdir(folder.file(deep).c_str(), 0755), 0);
  }
  ASSERT_GT(folder.file(deep).size(), 300u);
  folder.write(deep + "/march.htm", example("statement.htm"));
  const RunResult named = runIn(folder, {folder.file(deep + "/march.htm")});
  EXPECT_EQ(named.exitStatus, 0);
  // The line names the file alone, however deep it lies.
  EXPECT_EQ(named.standardOutput, "march.htm: done\n");
  EXPECT_EQ(folder.read(deep + "/march.txt"), example("expected.txt"));
  ::unlink(folder.file(deep + "/march.txt").c_str());
  const RunResult listed = runIn(folder, {deep});
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(listed.standardOutput, "march.htm: done\n");
  EXPECT_EQ(folder.read(deep + "/march.txt"), example("expected.txt"));
}

// The report takes the statement's base name in its own letter case, and
// an existing report is replaced.
TEST(StatementMode, theReportKeepsTheStatementsLetterCaseAndReplacesAnOldOne) {
  ScratchFolder folder;
  folder.write("January.HTM", example("statement.htm"));
  folder.write("February.htm", example("statement.htm"));
  folder.write("February.txt", "last month's try\r\n");
  const RunResult result = runIn(folder, {"January.HTM", "February.htm"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(folder.read("January.txt"), example("expected.txt"));
  EXPECT_FALSE(folder.exists("JANUARY.TXT"));
  EXPECT_EQ(folder.read("February.txt"), example("expected.txt"));
}

// Every *.htm of a folder, any letter case, hidden ones too, in byte order
// of the names; folders named like statements and other files are left.
// Folders and statements mixed are converted in the order given.
TEST(StatementMode, aFolderGivesEveryStatementInItInByteOrder) {
  ScratchFolder folder;
  ::mkdir(folder.file("month").c_str(), 0755);
  ::mkdir(folder.file("month/old.htm").c_str(), 0755);
  for (const char* name :
       {"month/b.htm", "month/A.HTM", "month/.draft.htm", "month/c.Htm", "late.htm"}) {
    folder.write(name, example("statement.htm"));
  }
  folder.write("month/page.xhtml", example("statement.htm"));
  folder.write("month/notes.txt", "notes\r\n");
  folder.write("month/tolvek_m.ini", "mine.htm\r\nmine.txt\r\n");
  const e2e::Snapshot before = e2e::snapshotOf(folder);
  const RunResult result = runIn(folder, {"late.htm", "month"});
  EXPECT_EQ(result.standardOutput,
            "late.htm: done\n"
            ".draft.htm: done\n"
            "A.HTM: done\n"
            "b.htm: done\n"
            "c.Htm: done\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.exitStatus, 0);
  for (const char* report : {"month/.draft.txt", "month/A.txt", "month/b.txt", "month/c.txt"}) {
    EXPECT_EQ(folder.read(report), example("expected.txt")) << report;
  }
  EXPECT_FALSE(folder.exists("month/old.txt"));
  EXPECT_FALSE(folder.exists("month/page.txt"));
  EXPECT_EQ(folder.read("month/tolvek_m.ini"), "mine.htm\r\nmine.txt\r\n");
  const e2e::Snapshot after = e2e::snapshotOf(folder);
  EXPECT_EQ(after.size(), before.size() + 5);
}

// The folder rule for the status: 0 when every statement was done, 1 when
// any was not; a folder without statements says so and is no failure.
TEST(StatementMode, severalStatementsOrAFolderEndWith0Or1) {
  ScratchFolder folder;
  ::mkdir(folder.file("good").c_str(), 0755);
  ::mkdir(folder.file("bad").c_str(), 0755);
  ::mkdir(folder.file("none").c_str(), 0755);
  folder.write("good/a.htm", example("statement.htm"));
  folder.write("bad/locked.htm", example("statement.htm"));
  folder.write("bad/locked.txt", "old\r\n");
  ::chmod(folder.file("bad/locked.txt").c_str(), 0444);
  EXPECT_EQ(runIn(folder, {"good"}).exitStatus, 0);
  const RunResult bad = runIn(folder, {"bad"});
  EXPECT_EQ(bad.exitStatus, 1);
  EXPECT_EQ(bad.standardOutput, "locked.htm: " + e2e::readOnlyRefused + "\n");
  EXPECT_EQ(runIn(folder, {"good", "bad"}).exitStatus, 1);
  EXPECT_EQ(runIn(folder, {"good/a.htm", "good/a.htm"}).standardOutput, "a.htm: done\n");
  const RunResult none = runIn(folder, {"none"});
  EXPECT_EQ(none.exitStatus, 0);
  EXPECT_EQ(none.standardOutput, "");
  EXPECT_EQ(none.standardError, "tolvek_m: no statements (*.htm) in none\n");
}

// What the converter would read as a near-empty page, and two statements
// that would write one report, are named and not converted; an earlier
// report stays as it was. The others are converted.
TEST(StatementMode, statementsTheConverterWouldSpoilAreNotConverted) {
  const std::string good = example("statement.htm");
  std::string lfOnly;
  std::string oneLine;
  for (const char c : good) {
    if (c != '\r') {
      lfOnly += c;
    }
    if (c != '\r' && c != '\n') {
      oneLine += c;
    }
  }
  // Windows-1251 "Телефон:" and the same in UTF-8.
  const std::string utf8 = "\xD0\xA2\xD0\xB5\xD0\xBB\xD0\xB5\xD1\x84\xD0\xBE\xD0\xBD: 1\r\n";
  const struct {
    const char* name;
    std::string statement;
    const char* outcome;
  } cases[] = {
      {"empty.htm", "", "not converted: the statement is empty"},
      {"lf.htm", lfOnly, "not converted: lines end with LF only, not CR LF"},
      {"oneline.htm", oneLine, "not converted: lines do not end with CR LF"},
      {"utf8.htm", utf8, "not converted: saved as UTF-8, not Windows-1251"},
      {"utf8-lf.htm", utf8.substr(0, utf8.size() - 2) + "\n",
       "not converted: saved as UTF-8, not Windows-1251; lines end with LF only, not CR LF"},
      {"same.htm", good, "not converted: its report would overwrite the report of same.HTM"},
      {"same.HTM", good, "not converted: its report would overwrite the report of same.htm"},
      {"good.htm", good, "done"},
  };
  ScratchFolder folder;
  std::vector<std::string> names;
  std::string expected;
  for (const auto& c : cases) {
    folder.write(c.name, c.statement);
    const std::string base = std::string(c.name).substr(0, std::string(c.name).size() - 4);
    if (base != "good" && base != "same") {
      folder.write(base + ".txt", "old report\r\n");
    }
    names.push_back(c.name);
    // An earlier report left as it was is named, so that nobody prints it
    // as the new one.
    const bool kept = base != "good" && base != "same";
    expected += std::string(c.name) + ": " + c.outcome +
                (kept ? "; the earlier report was left unchanged" : "") + "\n";
  }
  const RunResult result = runIn(folder, names);
  EXPECT_EQ(result.standardOutput, expected);
  EXPECT_EQ(result.exitStatus, 1);
  for (const char* report : {"empty.txt", "lf.txt", "oneline.txt", "utf8.txt", "utf8-lf.txt"}) {
    EXPECT_EQ(folder.read(report), "old report\r\n") << report;
  }
  EXPECT_FALSE(folder.exists("same.txt"));
  EXPECT_EQ(folder.read("good.txt"), example("expected.txt"));
}

// On Windows a statement named by its short (8.3) name gets the report of
// its own name, and a report name that is the short name of another file
// is not written through it. Wine makes the short names from the long ones
// the same way every time (BUDG~VD4.HTM for "Budget 2026.htm", BUDG~G5T.TXT
// for "Budget 2026.txt"); on Linux these are plain names.
TEST(StatementMode, aShortNameOnWindowsLeadsToTheStatementsOwnReportAndNoOtherFile) {
  ScratchFolder folder;
  folder.write("Budget 2026.htm", example("statement.htm"));
  folder.write("Budget 2026.txt", "last month's report\r\n");
  const RunResult shortName = runIn(folder, {"BUDG~VD4.htm"});
  folder.write("BUDG~G5T.htm", example("statement.htm"));
  const RunResult lookalike = runIn(folder, {"BUDG~G5T.htm"});
  if (e2e::binaryIsWindows()) {
    EXPECT_EQ(shortName.standardOutput, "BUDG~VD4.htm: done\n");
    EXPECT_EQ(shortName.exitStatus, 0);
    EXPECT_FALSE(folder.exists("BUDG~VD4.txt"));
    EXPECT_EQ(lookalike.standardOutput,
              "BUDG~G5T.htm: not converted: its report would overwrite Budget 2026.txt\n");
    EXPECT_EQ(lookalike.exitStatus, 1);
    EXPECT_EQ(folder.read("Budget 2026.txt"), example("expected.txt"));
  } else {
    EXPECT_EQ(shortName.exitStatus, 2);  // no such name
    EXPECT_EQ(lookalike.standardOutput, "BUDG~G5T.htm: done\n");
    EXPECT_EQ(folder.read("BUDG~G5T.txt"), example("expected.txt"));
    EXPECT_EQ(folder.read("Budget 2026.txt"), "last month's report\r\n");
  }
}

// A page a browser saved (.html) is a statement too, by name, in a folder
// and in any letter case; its report is NAME.txt. Where a.htm and a.html
// would share a.txt, both are refused, as a.htm and a.HTM are.
TEST(StatementMode, aPageSavedAsHtmlIsAStatement) {
  ScratchFolder folder;
  folder.write("Sidorov from Chrome.html", example("statement.htm"));
  EXPECT_EQ(runIn(folder, {"Sidorov from Chrome.html"}).standardOutput,
            "Sidorov from Chrome.html: done\n");
  EXPECT_EQ(folder.read("Sidorov from Chrome.txt"), example("expected.txt"));
  ::mkdir(folder.file("month").c_str(), 0755);
  folder.write("month/one.HTML", example("statement.htm"));
  folder.write("month/two.htm", example("statement.htm"));
  folder.write("month/same.htm", example("statement.htm"));
  folder.write("month/same.html", example("statement.htm"));
  folder.write("month/notes.htmx", "not a statement");
  const RunResult result = runIn(folder, {"month"});
  EXPECT_EQ(result.standardOutput,
            "one.HTML: done\n"
            "same.htm: not converted: its report would overwrite the report of same.html\n"
            "same.html: not converted: its report would overwrite the report of same.htm\n"
            "two.htm: done\n");
  EXPECT_EQ(folder.read("month/one.txt"), example("expected.txt"));
  EXPECT_FALSE(folder.exists("month/same.txt"));
}

// A folder whose statements lie in folders below it: without -r the run
// says so and how many (not done: status 1); with -r (--recursive) every
// statement below is converted, each report beside its statement, each
// line naming the statement by its path below the folder given.
TEST(StatementMode, statementsInFoldersBelowAreSaidAndConvertedWithR) {
  ScratchFolder folder;
  for (const char* name : {"march", "march/week1", "march/week2", "march/week2/late"}) {
    ASSERT_EQ(::mkdir(folder.file(name).c_str(), 0755), 0) << name;
  }
  for (const char* name : {"march/week1/a.htm", "march/week2/a.htm", "march/week2/late/b.html"}) {
    folder.write(name, example("statement.htm"));
  }
  folder.write("march/notes.txt", "not a statement\r\n");
  const std::string s = e2e::binaryIsWindows() ? "\\" : "/";
  const RunResult hint = runIn(folder, {"march"});
  EXPECT_EQ(hint.standardOutput, "");
  EXPECT_EQ(hint.standardError,
            "tolvek_m: no statements (*.htm) in march itself, but the folders in it hold 3: "
            "convert them with tolvek_m -r (or name those folders)\n");
  EXPECT_EQ(hint.exitStatus, 1);
  EXPECT_FALSE(folder.exists("march/week1/a.txt"));
  for (const char* option : {"-r", "--recursive"}) {
    SCOPED_TRACE(option);
    const RunResult result = runIn(folder, {option, "march"});
    EXPECT_EQ(result.standardOutput, "week1" + s + "a.htm: done\nweek2" + s + "a.htm: done\nweek2" +
                                         s + "late" + s + "b.html: done\n");
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(folder.read("march/week1/a.txt"), example("expected.txt"));
    EXPECT_EQ(folder.read("march/week2/late/b.txt"), example("expected.txt"));
  }
  // An empty folder is said as one, and is no failure.
  ::mkdir(folder.file("april").c_str(), 0755);
  const RunResult empty = runIn(folder, {"april"});
  EXPECT_EQ(empty.standardError, "tolvek_m: no statements (*.htm) in april\n");
  EXPECT_EQ(empty.exitStatus, 0);
}

// A statement cut short (a copy or a save that broke off) is not converted:
// its last byte is no line end and its last line holds no closing tag of
// the page. A whole page is never taken for one, whatever its line ends and
// its closing tags; a cut that falls on a line end cannot be told.
TEST(StatementMode, aStatementCutShortIsNotConverted) {
  const std::string whole = example("statement.htm");
  const std::string cutShort =
      "not converted: the statement is cut short (its last line breaks off): save it again from "
      "the operator's page";
  // The example's last line, "</PRE></BODY></HTML>" and its CR LF, in other forms.
  const std::size_t lastLine = whole.rfind("</PRE>");
  const std::string body = whole.substr(0, lastLine);
  const struct {
    const char* what;
    std::string statement;
    std::string outcome;
  } cases[] = {
      {"the example", whole, "done"},
      {"no line end after the closing tags", body + "</PRE></BODY></HTML>", "done"},
      {"the tags in small letters", body + "</pre></body></html>", "done"},
      {"</body> alone", body + "</Body>", "done"},
      {"</pre> alone", body + "</pre>", "done"},
      {"no closing tags, a CR LF at the end", body, "done"},
      {"no closing tags, a CR at the end", body.substr(0, body.size() - 1), "done"},
      {"an end-of-file mark after the last line end", body + "\x1A", "done"},
      {"cut in the middle of a call line", whole.substr(0, 5000), cutShort},
      {"cut later", whole.substr(0, 7000), cutShort},
      {"cut in the first closing tag", body + "</PR", cutShort},
      {"cut, then an end-of-file mark", whole.substr(0, 5000) + "\x1A" + "\r\n", cutShort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("a.htm", c.statement);
    folder.write("a.txt", "last month's report\r\n");
    const RunResult result = runIn(folder, {"a.htm"});
    const bool done = c.outcome == "done";
    EXPECT_EQ(
        result.standardOutput,
        "a.htm: " + c.outcome + (done ? "" : "; the earlier report was left unchanged") + "\n");
    EXPECT_EQ(result.exitStatus, done ? 0 : 1);
    EXPECT_EQ(folder.read("a.txt"), done ? loneRun(c.statement).report : "last month's report\r\n");
  }
  // Cut at every offset of a range of the call sheet: never done unless
  // the cut falls just after a line end.
  ScratchFolder folder;
  std::vector<std::string> names;
  for (std::size_t at = 5000; at < 5600; at += 7) {
    const std::string name = "cut" + std::to_string(at) + ".htm";
    folder.write(name, whole.substr(0, at));
    names.push_back(name);
  }
  const RunResult result = runIn(folder, names);
  std::size_t line = 0;
  for (std::size_t at = 5000; at < 5600; at += 7, ++line) {
    const char last = whole[at - 1];
    const bool atLineEnd = last == '\r' || last == '\n';
    const std::string name = "cut" + std::to_string(at) + ".htm: ";
    const std::size_t found = result.standardOutput.find(name);
    ASSERT_NE(found, std::string::npos) << name;
    const std::string outcome = result.standardOutput.substr(
        found + name.size(), result.standardOutput.find('\n', found) - found - name.size());
    EXPECT_EQ(outcome == "done", atLineEnd) << name << outcome;
  }
}

// The UTF-16 verdict is fixed by the first bytes: a huge statement saved so
// is refused at once, not read to its end.
TEST(StatementMode, aHugeUtf16StatementIsRefusedWithoutReadingItAll) {
  ScratchFolder folder;
  folder.write("huge.htm", std::string("\xFF\xFE", 2) + std::string("T\0e\0l\0", 6));
  // Some 64 GB, sparse: reading it would take minutes.
  ASSERT_EQ(::truncate(folder.file("huge.htm").c_str(), 64LL << 30), 0);
  e2e::RunOptions options;
  options.timeLimit = 60;
  const RunResult result = runIn(folder, {"huge.htm"}, options);
  EXPECT_EQ(result.standardOutput, "huge.htm: not converted: saved as UTF-16, not Windows-1251\n");
  EXPECT_EQ(result.exitStatus, 1);
}

// Statements saved as UTF-16 (Notepad's "Unicode"), by its byte-order mark
// or by its NULs, are not converted; an earlier report stays as it was.
TEST(StatementMode, aStatementSavedAsUtf16IsNotConverted) {
  std::string little = "\xFF\xFE";
  std::string big = "\xFE\xFF";
  std::string bare;
  for (const char c : std::string("Telephone: 1\r\nline two\r\n")) {
    little += std::string(1, c) + '\0';
    big += std::string(1, '\0') + c;
    bare += std::string(1, c) + '\0';
  }
  ScratchFolder folder;
  std::string expected;
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"big", big}, {"bare", bare}, {"little", little}}) {
    folder.write(name + ".htm", bytes);
    folder.write(name + ".txt", "old report\r\n");
  }
  const RunResult result = runIn(folder, {"little.htm", "big.htm", "bare.htm"});
  EXPECT_EQ(result.standardOutput,
            "little.htm: not converted: saved as UTF-16, not Windows-1251; the earlier report "
            "was left unchanged\n"
            "big.htm: not converted: saved as UTF-16, not Windows-1251; the earlier report was "
            "left unchanged\n"
            "bare.htm: not converted: saved as UTF-16, not Windows-1251; the earlier report was "
            "left unchanged\n");
  EXPECT_EQ(result.exitStatus, 1);
  for (const char* report : {"little.txt", "big.txt", "bare.txt"}) {
    EXPECT_EQ(folder.read(report), "old report\r\n") << report;
  }
}

// Only a statement that ends done replaces its report, whole. A refused
// one, one with no telephone head and one whose report cannot be written
// leave an earlier report as it was and say so, and leave no report where
// there was none; nothing else is left in the folder.
TEST(StatementMode, onlyADoneStatementReplacesItsReport) {
  const std::string good = example("statement.htm");
  const std::string mismatch = e2e::mismatchStatement().statement;
  const std::string noHead = "<html><body>no statement here</body></html>\r\n";
  ScratchFolder folder;
  folder.write("good.htm", good);
  folder.write("good.txt", "last month's report\r\n");
  folder.write("mismatch.htm", mismatch);
  folder.write("mismatch.txt", "last month's report\r\n");
  folder.write("page.htm", noHead);
  folder.write("page.txt", "last month's report\r\n");
  folder.write("fresh-mismatch.htm", mismatch);
  folder.write("fresh-page.htm", noHead);
  const RunResult result = runIn(
      folder, {"good.htm", "mismatch.htm", "page.htm", "fresh-mismatch.htm", "fresh-page.htm"});
  EXPECT_EQ(result.standardOutput,
            "good.htm: done\n"
            "mismatch.htm: " +
                e2e::mismatchRefused +
                "; the earlier report was left unchanged\n"
                "page.htm: not converted: the statement has no telephone head; the earlier report "
                "was left unchanged\n"
                "fresh-mismatch.htm: " +
                e2e::mismatchRefused +
                "\n"
                "fresh-page.htm: not converted: the statement has no telephone head\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(folder.read("good.txt"), example("expected.txt"));
  EXPECT_EQ(folder.read("mismatch.txt"), "last month's report\r\n");
  EXPECT_EQ(folder.read("page.txt"), "last month's report\r\n");
  EXPECT_FALSE(folder.exists("fresh-mismatch.txt"));
  EXPECT_FALSE(folder.exists("fresh-page.txt"));
  std::vector<std::string> names;
  for (const auto& [name, entry] : e2e::snapshotOf(folder)) {
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"fresh-mismatch.htm", "fresh-page.htm", "good.htm",
                                             "good.txt", "mismatch.htm", "mismatch.txt", "page.htm",
                                             "page.txt"}));
}

// The messages in Russian for a Russian user, in English else: the
// locale's language on Linux, the user's interface language on Windows,
// which Wine takes from the same variable.
TEST(StatementMode, messagesInTheUsersLanguage) {
  ScratchFolder folder;
  folder.write("a.htm", example("statement.htm"));
  folder.write("b.htm", "");
  e2e::RunOptions russian;
  russian.locale = "ru_RU.UTF-8";
  const RunResult inRussian = runIn(folder, {"a.htm", "b.htm", "c.txt"}, russian);
  EXPECT_EQ(inRussian.exitStatus, 1);
  EXPECT_EQ(inRussian.standardError, "");
  EXPECT_EQ(inRussian.standardOutput,
            "c.txt: файл или папка не найдены\n"
            "a.htm: преобразована\n"
            "b.htm: не преобразована: выписка пуста — сохраните выписку заново со страницы "
            "оператора\n");
  EXPECT_EQ(runIn(folder, {"a.htm", "b.htm"}).standardOutput,
            "a.htm: done\nb.htm: not converted: the statement is empty\n");
  const RunResult help = runIn(folder, {"--help"}, russian);
  EXPECT_EQ(
      help.standardOutput.rfind("Использование: tolvek_m [-r] [--] ВЫПИСКА.htm... | ПАПКА...\n", 0),
      0u);
}

// Windows reserves some names for devices, in any folder and with any
// extension: a file named so is never read or written through the device
// there. On Linux they are plain names.
TEST(StatementMode, aNameWindowsReservesForADeviceFailsWith75ThereAndIsPlainElsewhere) {
  ScratchFolder folder;
  for (const char* name : {"nul.htm", "con.htm", "good.htm"}) {
    folder.write(name, example("statement.htm"));
  }
  const RunResult result = runIn(folder, {"nul.htm", "con.htm", "good.htm"});
  if (e2e::binaryIsWindows()) {
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput,
              "nul.htm: failed with code 75 (statement cannot be read)\n"
              "con.htm: failed with code 75 (statement cannot be read)\n"
              "good.htm: done\n");
    EXPECT_FALSE(folder.exists("nul.txt"));
    EXPECT_FALSE(folder.exists("con.txt"));
  } else {
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "nul.htm: done\ncon.htm: done\ngood.htm: done\n");
    EXPECT_EQ(folder.read("nul.txt"), example("expected.txt"));
    EXPECT_EQ(folder.read("con.txt"), example("expected.txt"));
  }
  EXPECT_EQ(folder.read("good.txt"), example("expected.txt"));
}

// Line ends of CR alone are a form the converter reads as well as CR LF.
TEST(StatementMode, carriageReturnsAloneAreConverted) {
  std::string crOnly;
  for (const char c : example("statement.htm")) {
    if (c != '\n') {
      crOnly += c;
    }
  }
  ScratchFolder folder;
  folder.write("cr.htm", crOnly);
  const RunResult result = runIn(folder, {"cr.htm"});
  EXPECT_EQ(result.standardOutput, "cr.htm: done\n");
  EXPECT_EQ(folder.read("cr.txt"), loneRun(crOnly).report);
}

}  // namespace
