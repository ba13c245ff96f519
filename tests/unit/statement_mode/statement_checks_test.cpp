// SPDX-License-Identifier: MIT
// The checks made before a statement is converted, over the fake's world:
// the strict UTF-8 scan and the other forms the converter would spoil, what
// is no file to read or replace, and the report guard's tables (a report
// that is another statement, the statement itself, the settings file,
// another statement's report by name in either letter-case rule, or by the
// file it leads to once written).
#include "statement_mode/statement_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_run.h"
#include "statement_mode/messages.h"
#include "support/fixtures.h"

namespace tolvek {
namespace {

// What the guard says of statement `index` with its report as it is now,
// as the statement mode asks it.
std::string overwrittenNow(ReportGuard& guard, const std::vector<Statement>& statements,
                           std::size_t index) {
  return guard.overwritten(index, os::pathFacts(statements[index].reportPath));
}

Statement statementAt(const std::string& path, const std::string& settingsPath = {}) {
  Statement statement;
  statement.path = path;
  statement.shown = path;
  statement.reportPath = path.substr(0, path.size() - 4) + ".txt";
  statement.settingsPath = settingsPath;
  statement.facts = os::pathFacts(path);
  return statement;
}

// A file of exactly this name, beside one that differs in letter case only.
void putExactly(const std::string& name, const std::string& bytes) {
  fake::world().files[name].bytes = fake::bytesOf(bytes);
}

const std::string head = fixtures::phoneMarker + " 3452 41-27-93\r\n";

TEST(StrictUtf8, onlyWellFormedSequencesMakeAStatementUtf8) {
  const struct {
    const char* what;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"2 bytes", "\xC3\xA9", true},
      {"3 bytes", "\xE2\x82\xAC", true},
      {"4 bytes", "\xF0\x9F\x98\x80", true},
      {"the lowest of 3 bytes, U+0800", "\xE0\xA0\x80", true},
      {"the last before the surrogates, U+D7FF", "\xED\x9F\xBF", true},
      {"the lowest of 4 bytes, U+10000", "\xF0\x90\x80\x80", true},
      {"the highest, U+10FFFF", "\xF4\x8F\xBF\xBF", true},
      {"overlong 3 bytes", "\xE0\x80\xAF", false},
      {"overlong 2 bytes", "\xC0\xAF", false},
      {"overlong 2 bytes from C1", "\xC1\xBF", false},
      {"overlong 4 bytes", "\xF0\x8F\xBF\xBF", false},
      {"a surrogate, U+D800", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a lead byte past F4", "\xF5\x80\x80\x80", false},
      {"a continuation byte alone", "\x80", false},
      {"a lead byte without its continuation", "\xE2\x82 ", false},
      {"Windows-1251 Cyrillic", fixtures::phoneMarker, false},
  };
  // Whole, and a byte a piece, so that every sequence is split between pieces.
  for (const std::size_t pieceSize : {std::size_t{4096}, std::size_t{1}}) {
    for (const auto& c : cases) {
      fake::resetWorld();
      fake::world().readPieceSize = pieceSize;
      fake::putFile("s.htm", "line " + c.bytes + " end\r\n");
      EXPECT_EQ(unfitReason(statementAt("s.htm")),
                c.utf8 ? messageFor(Message::savedAsUtf8) : std::string())
          << c.what << ", pieces of " << pieceSize;
    }
  }
}

// Cut short by the end, it is no UTF-8: it is a statement cut short.
TEST(StrictUtf8, aSequenceCutShortByTheEndIsNoUtf8) {
  fake::resetWorld();
  fake::putFile("s.htm", head + "\xE2\x82");
  EXPECT_EQ(unfitReason(statementAt("s.htm")), messageFor(Message::cutShort));
}

TEST(UnfitStatements, eachFormTheConverterWouldSpoilIsNamed) {
  std::string utf16 = "\xFF\xFE";
  std::string utf16Bare;
  for (const char c : std::string("Line one\r\n")) {
    utf16 += std::string(1, c) + '\0';
    utf16Bare += std::string(1, c) + '\0';
  }
  const struct {
    const char* what;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"a Windows-1251 statement", head + "line\r\n", ""},
      {"carriage returns alone", head + "line\r", ""},
      {"empty", "", "the statement is empty"},
      {"UTF-16 with its mark", utf16, "saved as UTF-16, not Windows-1251"},
      {"UTF-16 without a mark", utf16Bare, "saved as UTF-16, not Windows-1251"},
      {"LF only", "line one\nline two\n", "lines end with LF only, not CR LF"},
      {"no line end", "one line", "lines do not end with CR LF"},
      {"UTF-8 and LF only", "\xC3\xA9t\xC3\xA9\n",
       "saved as UTF-8, not Windows-1251; lines end with LF only, not CR LF"},
  };
  for (const auto& c : cases) {
    fake::resetWorld();
    fake::putFile("s.htm", c.bytes);
    EXPECT_EQ(unfitReason(statementAt("s.htm")), c.reason) << c.what;
  }
}

TEST(UnfitStatements, whatIsNoRegularFileIsLeftToTheConverter) {
  fake::resetWorld();
  fake::world().folders.insert("folder.htm");
  fake::world().otherKinds["pipe.htm"] = os::FileKind::pipe;
  for (const char* name : {"missing.htm", "folder.htm", "pipe.htm"}) {
    EXPECT_EQ(unfitReason(statementAt(name)), "") << name;
  }
}

TEST(NotAFile, aStatementOrReportThatIsNoRegularFileIsNamed) {
  const struct {
    const char* what;
    void (*make)();
    std::string reason;
  } cases[] = {
      {"a regular statement and report",
       [] {
         fake::putFile("s.htm", head);
         fake::putFile("s.txt", "old report\r\n");
       },
       ""},
      {"a missing statement", [] {}, ""},
      {"a named pipe", [] { fake::world().otherKinds["s.htm"] = os::FileKind::pipe; },
       "it is a named pipe (FIFO), not a file"},
      {"a socket", [] { fake::world().otherKinds["s.htm"] = os::FileKind::socket; },
       "it is a socket, not a file"},
      {"a device", [] { fake::world().otherKinds["s.htm"] = os::FileKind::device; },
       "it is a device, not a file"},
      {"a folder", [] { fake::world().folders.insert("s.htm"); }, "it is a folder, not a file"},
      {"a link in a loop", [] { fake::world().links["s.htm"] = "s.htm"; },
       "its name is a link that leads round in a loop"},
      {"a report that is a link",
       [] {
         fake::putFile("s.htm", head);
         fake::world().links["s.txt"] = "elsewhere.txt";
       },
       "its report is a link"},
      {"a report that is a folder",
       [] {
         fake::putFile("s.htm", head);
         fake::world().folders.insert("s.txt");
       },
       "its report is a folder, not a file"},
      {"a report that is a named pipe",
       [] {
         fake::putFile("s.htm", head);
         fake::world().otherKinds["s.txt"] = os::FileKind::pipe;
       },
       "its report is a named pipe (FIFO), not a file"},
  };
  for (const auto& c : cases) {
    fake::resetWorld();
    c.make();
    EXPECT_EQ(notAFileReason(statementAt("s.htm"), os::pathFacts("s.txt")), c.reason) << c.what;
  }
}

// What the guard says of each statement of one command line, before any
// is converted.
struct GuardCase {
  const char* what;
  bool namesIgnoreCase;
  void (*make)();
  std::vector<std::string> statements;
  std::vector<std::string> said;  // overwritten(i), in the order of the statements
};

const std::string itself = "its report would overwrite the statement itself";

TEST(ReportGuard, aReportThatWouldOverwriteAnInputOrAnotherReportIsNamed) {
  const GuardCase cases[] = {
      {"two statements, two reports",
       false,
       [] {
         fake::putFile("a.htm", head);
         fake::putFile("b.htm", head);
         fake::putFile("a.txt", "old report\r\n");
       },
       {"a.htm", "b.htm"},
       {"", ""}},
      {"the report is a link to the statement itself",
       false,
       [] {
         fake::putFile("s.htm", head);
         fake::world().links["s.txt"] = "s.htm";
       },
       {"s.htm"},
       {itself}},
      {"the report is another statement of the command line",
       false,
       [] {
         fake::putFile("a.htm", head);
         fake::putFile("a.txt", "old report\r\n");
         fake::world().links["b.htm"] = "a.txt";
       },
       {"a.htm", "b.htm"},
       {"its report would overwrite b.htm", ""}},
      {"the report is the folder's settings file",
       false,
       [] {
         fake::putFile("s.htm", head);
         fake::putFile("tolvek_m.ini", "s.htm\r\ns.txt\r\n");
         fake::world().links["s.txt"] = "tolvek_m.ini";
       },
       {"s.htm"},
       {"its report would overwrite tolvek_m.ini"}},
      {"two reports of one name",
       false,
       [] {
         putExactly("same.htm", head);
         putExactly("same.HTM", head);
       },
       {"same.htm", "same.HTM"},
       {"its report would overwrite the report of same.HTM",
        "its report would overwrite the report of same.htm"}},
      {"reports apart in letter case, where case tells names apart",
       false,
       [] {
         putExactly("a.htm", head);
         putExactly("A.htm", head);
       },
       {"a.htm", "A.htm"},
       {"", ""}},
      {"reports apart in letter case, where names ignore it",
       true,
       [] {
         putExactly("a.htm", head);
         putExactly("A.htm", head);
       },
       {"a.htm", "A.htm"},
       {"its report would overwrite the report of A.htm",
        "its report would overwrite the report of a.htm"}},
      {"a report name that is a link to another statement's report",
       false,
       [] {
         fake::putFile("a.htm", head);
         fake::putFile("b.htm", head);
         fake::putFile("a.txt", "old report\r\n");
         fake::world().links["b.txt"] = "a.txt";
       },
       {"a.htm", "b.htm"},
       // b.htm's report is a link, which it is refused as, and which marks
       // no file as its report: a.htm's own report is a.htm's to replace.
       {"", ""}},
  };
  for (const GuardCase& c : cases) {
    fake::resetWorld();
    fake::world().namesIgnoreCase = c.namesIgnoreCase;
    c.make();
    std::vector<Statement> statements;
    for (const std::string& path : c.statements) {
      statements.push_back(
          statementAt(path, fake::fileExists("tolvek_m.ini") ? "tolvek_m.ini" : ""));
    }
    ReportGuard guard(statements);
    for (std::size_t i = 0; i < statements.size(); ++i) {
      EXPECT_EQ(overwrittenNow(guard, statements, i), c.said[i])
          << c.what << ": " << c.statements[i];
    }
  }
}

// A report name that is a link (dangling until a.htm's run writes what it
// leads to) is refused as a link, before and after: the guard marks no
// report of another statement by it.
TEST(ReportGuard, aReportNameThatIsALinkIsRefusedAsOneWhateverItLeadsTo) {
  fake::resetWorld();
  fake::putFile("a.htm", head);
  fake::putFile("b.htm", head);
  fake::world().links["b.txt"] = "a.txt";
  const std::vector<Statement> statements = {statementAt("a.htm"), statementAt("b.htm")};
  ReportGuard guard(statements);
  EXPECT_EQ(overwrittenNow(guard, statements, 0), "");
  EXPECT_EQ(notAFileReason(statements[1], os::pathFacts("b.txt")),
            messageFor(Message::reportIsLink))
      << "nothing there yet";
  fake::putFile("a.txt", "a's new report\r\n");  // a.htm's run
  guard.reportWritten(0);
  EXPECT_EQ(overwrittenNow(guard, statements, 1), "");
  EXPECT_EQ(notAFileReason(statements[1], os::pathFacts("b.txt")),
            messageFor(Message::reportIsLink));
}

// A report replaced by a rename is another file than the one first seen:
// the guard follows it, and forgets the old one, which a second name (a
// hard link) may still lead to.
TEST(ReportGuard, aReplacedReportIsFollowedToItsNewFile) {
  fake::resetWorld();
  fake::putFile("a.htm", head);
  fake::putFile("a.txt", "old report\r\n");
  fake::putFile("c.htm", head);
  os::pathFacts("a.txt");  // its identity given
  fake::world().files["c.txt"] = fake::world().files["a.txt"];
  const std::vector<Statement> statements = {statementAt("a.htm"), statementAt("c.htm")};
  ReportGuard guard(statements);
  ASSERT_EQ(overwrittenNow(guard, statements, 1), "its report would overwrite the report of a.htm");
  // a.htm's report put in place: a new file under the old name.
  std::string draft;
  ASSERT_EQ(os::holdReport("a.htm", "a.txt", &draft), 0);
  fake::putFile(draft, "new report\r\n");
  ASSERT_EQ(os::placeReport(), 0);
  guard.reportWritten(0);
  EXPECT_NE(os::pathFacts("a.txt").index, os::pathFacts("c.txt").index);
  EXPECT_EQ(overwrittenNow(guard, statements, 1), "");
}

// Another run may replace a report this one wrote, and the system may then
// give the freed file number to the next report: a match by file alone is
// looked at again before it refuses anything.
TEST(ReportGuard, aFileNumberFreedByAnotherRunIsNoOtherReport) {
  fake::resetWorld();
  fake::putFile("a.htm", head);
  fake::putFile("b.htm", head);
  const std::vector<Statement> statements = {statementAt("a.htm"), statementAt("b.htm")};
  ReportGuard guard(statements);
  fake::putFile("a.txt", "a's report\r\n");  // a.htm's run
  const std::uint64_t freed = os::pathFacts("a.txt").index;
  guard.reportWritten(0);
  // The other run replaces a.txt, and its b.txt gets a.txt's old number.
  fake::putFile("a.txt", "the other run's report of a\r\n");
  fake::world().files["a.txt"].identity = 9999;
  fake::putFile("b.txt", "the other run's report of b\r\n");
  fake::world().files["b.txt"].identity = freed;
  ASSERT_EQ(os::pathFacts("b.txt").index, freed);
  EXPECT_EQ(overwrittenNow(guard, statements, 1), "");
}

// The packed list gives back every statement as it was put in, whatever
// of it lies in the path's last bytes and whatever is kept apart, also
// after some are dropped.
TEST(StatementList, aStatementComesBackWholeAsItWasPutIn) {
  os::PathFacts looked;
  looked.exists = true;
  looked.kind = os::FileKind::regular;
  looked.identified = true;
  looked.volume = 7;
  looked.index = 42;
  looked.size = 9908;
  looked.links = 2;
  os::PathFacts plain;
  plain.exists = true;
  plain.kind = os::FileKind::regular;
  os::PathFacts dangling;
  dangling.exists = true;
  dangling.link = true;
  const std::vector<Statement> statements = {
      {"jan/a.htm", "a.htm", "jan/a.txt", "jan/tolvek_m.ini", plain, ""},
      {"feb/a.HTML", "feb/a.HTML", "feb/a.txt", "", looked, ""},
      {"top/x/y/b.htm", "x/y/b.htm", "top/x/y/b.txt", "top/x/y/TOLVEK_M.INI", dangling,
       "x/y/b.htm"},
      {"BUDG~VD4.htm", "Budget 2026.htm", "Budget 2026.txt", "", plain, "elsewhere/b.htm"},
      {"c.htm", "c.htm", "c.txt", "jan/tolvek_m.ini", looked, ""},
  };
  StatementList list;
  for (const Statement& statement : statements) {
    list.push_back(statement);
  }
  const auto same = [](const Statement& a, const Statement& b) {
    return a.path == b.path && a.shown == b.shown && a.reportPath == b.reportPath &&
           a.settingsPath == b.settingsPath && a.below == b.below &&
           a.facts.exists == b.facts.exists && a.facts.link == b.facts.link &&
           a.facts.kind == b.facts.kind && a.facts.identified == b.facts.identified &&
           a.facts.volume == b.facts.volume && a.facts.index == b.facts.index &&
           a.facts.size == b.facts.size && a.facts.links == b.facts.links;
  };
  ASSERT_EQ(list.size(), statements.size());
  for (std::size_t i = 0; i < statements.size(); ++i) {
    EXPECT_TRUE(same(list[i], statements[i])) << statements[i].path;
    EXPECT_EQ(list.reportPath(i), statements[i].reportPath) << statements[i].path;
  }
  list.setShown(0, "jan/a.htm");
  list.setShown(1, "shown apart");
  list.setFacts(0, looked);
  EXPECT_EQ(list[0].shown, "jan/a.htm");
  EXPECT_EQ(list[1].shown, "shown apart");
  EXPECT_TRUE(list[0].facts.identified);
  list.drop({false, true, false, true, false});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].path, "jan/a.htm");
  EXPECT_TRUE(same(list[1], statements[2]));
  EXPECT_TRUE(same(list[2], statements[4]));
}

}  // namespace
}  // namespace tolvek
