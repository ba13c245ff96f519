// SPDX-License-Identifier: MIT
// The contract of the statement mode's host services (system/statement_host.h),
// the same cases for every implementation, built beside the file services'
// contract with the same contract world. Where hosts legitimately differ
// (letter case in names, symbolic links), the world says what its host
// does and the case expects that.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "contract_world.h"
#include "system/file_alias.h"
#include "system/os.h"
#include "system/path_names.h"
#include "system/statement_host.h"

namespace tolvek {
namespace {

// Every case starts from a world that reset() has just prepared, so the file names are relative
// and each case makes the files it needs. What a case sets in the services themselves, such as the
// aliases in writeDraft, it also takes back itself.
class StatementHostContract : public ::testing::Test {
 protected:
  void SetUp() override { contract::reset(); }
  void TearDown() override { contract::clear(); }
};

// Every byte value, in an order no piece boundary lines up with.
std::string varied(int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) {
    // 7 and 256 share no factor, so 256 bytes in a row hold each value once: i = 0 gives 3, i = 36
    // gives 255, and i = 37 wraps round to 6. A size under 256 leaves some values out.
    bytes.push_back(static_cast<char>((i * 7 + 3) % 256));
  }
  return bytes;
}

// The names in a folder, sorted; `whole` gets listFolder's own result, which is false when the
// folder could not be listed. Callers must check it, since an empty list alone does not tell an
// empty folder from a missing one.
std::vector<std::string> listed(const std::string& folder, bool* whole) {
  std::vector<std::string> names;
  *whole = os::listFolder(folder, &names, nullptr);
  // The cases compare whole lists, so the order a host lists in must not count. The sort is by
  // byte value: '.' comes before capitals, and capitals before small letters.
  std::sort(names.begin(), names.end());
  return names;
}

// What one readPieces call handed over, gathered through its context pointer. Use a fresh one for
// each read, because nothing sets the fields back.
struct Pieces {
  std::string bytes;
  int count = 0;
  bool emptyPiece = false;
};

// The piece function for a full read. `context` must point to a Pieces, as the cast cannot check
// it, and returning true asks for the next piece.
bool takePiece(void* context, const std::uint8_t* bytes, int count) {
  Pieces& pieces = *static_cast<Pieces*>(context);
  pieces.bytes.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  ++pieces.count;
  // Once set, the flag stays set, so one check after the read covers every piece.
  pieces.emptyPiece = pieces.emptyPiece || count <= 0;
  return true;
}

// Takes the first piece and asks for no more.
bool takeFirstPiece(void* context, const std::uint8_t* bytes, int count) {
  // Recording goes through takePiece, so a call made after the false below would show up as a
  // count of 2.
  takePiece(context, bytes, count);
  return false;
}

// `kind` and `exists` are checked apart because a link can exist and still lead to nothing. No
// name here is a link, so the two agree: whatever exists has a kind other than missing.
TEST_F(StatementHostContract, pathFactsTellWhatANameLeadsTo) {
  contract::makeFile("FILE.TXT", "12345");
  contract::makeFolder("SUB");
  contract::makeFile("SUB/INNER.HTM", "");
  struct Case {
    const char* name;
    bool exists;
    os::FileKind kind;
    std::uint64_t size;
  };
  const Case cases[] = {
      {"MISSING.TXT", false, os::FileKind::missing, 0},
      {"FILE.TXT", true, os::FileKind::regular, 5},
      {"SUB/INNER.HTM", true, os::FileKind::regular, 0},
      {"SUB", true, os::FileKind::folder, 0},
      {"SUB/", true, os::FileKind::folder, 0},
      {".", true, os::FileKind::folder, 0},
      {"SUB/MISSING.TXT", false, os::FileKind::missing, 0},
      {"NOWHERE/MISSING.TXT", false, os::FileKind::missing, 0},
      {"FILE.TXT/INNER.TXT", false, os::FileKind::missing, 0},  // a file is no folder
  };
  for (const Case& c : cases) {
    const os::PathFacts facts = os::pathFacts(c.name);
    EXPECT_EQ(facts.exists, c.exists) << c.name;
    EXPECT_EQ(facts.kind, c.kind) << c.name;
    EXPECT_FALSE(facts.link) << c.name;
    // With no links about, a name is identified exactly when it exists. A dangling link breaks
    // that pairing: it exists but is not identified.
    EXPECT_EQ(facts.identified, c.exists) << c.name;
    // The size counts only for regular files; the 0 in the other rows is a filler that is not
    // compared.
    if (c.kind == os::FileKind::regular) {
      EXPECT_EQ(facts.size, c.size) << c.name;
    }
  }
  // Another letter case names the same file only where names ignore it.
  const bool ignoresCase = contract::hostRules().namesIgnoreCase;
  EXPECT_EQ(os::pathFacts("file.txt").exists, ignoresCase);
  EXPECT_EQ(os::pathFacts("sub/inner.htm").regular(), ignoresCase);
}

// Identity comes from the facts of two names, not from their spelling or their content. Equal
// spellings are therefore not enough: a missing name is not even the same file as itself.
TEST_F(StatementHostContract, sameFileIsOneExistingFileHoweverItIsSpelled) {
  contract::makeFile("FILE.TXT", "same");
  contract::makeFile("OTHER.TXT", "same");
  contract::makeFolder("SUB");
  const auto same = [](const char* a, const char* b) {
    return os::sameFile(os::pathFacts(a), os::pathFacts(b));
  };
  EXPECT_TRUE(same("FILE.TXT", "FILE.TXT"));
  EXPECT_TRUE(same("FILE.TXT", "./FILE.TXT"));
  EXPECT_TRUE(same("SUB", "SUB/"));
  EXPECT_FALSE(same("FILE.TXT", "OTHER.TXT")) << "the same bytes, another file";
  EXPECT_FALSE(same("FILE.TXT", "SUB"));
  EXPECT_FALSE(same("MISSING.TXT", "MISSING.TXT")) << "nothing is no file";
  // Where letter case counts, "file.txt" is missing here, and a missing name is the same file as
  // nothing.
  EXPECT_EQ(same("FILE.TXT", "file.txt"), contract::hostRules().namesIgnoreCase);
}

// For a link, `exists` and `link` speak of the link itself, while `kind`, `size` and `identified`
// speak of what it leads to. DANGLING.TXT thus exists with the kind missing.
TEST_F(StatementHostContract, symbolicLinksAreToldFromWhatTheyLeadTo) {
  // A host whose world makes no links (Windows under Wine) has only the
  // names above, none of them a link.
  if (!contract::hostRules().symbolicLinks) {
    // A plain return makes the test pass on such a host; it is not reported as skipped.
    return;
  }
  contract::makeFile("FILE.TXT", "12345");
  contract::makeFolder("SUB");
  contract::makeFile("SUB/IN.HTM", "in");
  contract::makeLink("TO-FILE.TXT", "FILE.TXT");
  contract::makeLink("TO-SUB", "SUB");
  contract::makeLink("DANGLING.TXT", "MISSING.TXT");
  // A link to itself never reaches a file, which must come out as a kind of its own and not as
  // missing.
  contract::makeLink("LOOP.TXT", "LOOP.TXT");
  struct Case {
    const char* name;
    os::FileKind kind;
    bool identified;
  };
  const Case cases[] = {
      {"TO-FILE.TXT", os::FileKind::regular, true},
      {"TO-SUB", os::FileKind::folder, true},
      {"DANGLING.TXT", os::FileKind::missing, false},
      {"LOOP.TXT", os::FileKind::loop, false},
  };
  for (const Case& c : cases) {
    const os::PathFacts facts = os::pathFacts(c.name);
    EXPECT_TRUE(facts.exists) << c.name;
    EXPECT_TRUE(facts.link) << c.name;
    EXPECT_EQ(facts.kind, c.kind) << c.name;
    EXPECT_EQ(facts.identified, c.identified) << c.name;
  }
  EXPECT_TRUE(os::sameFile(os::pathFacts("TO-FILE.TXT"), os::pathFacts("FILE.TXT")));
  // The 5 bytes are those of "12345" in the target, not the length of the link's own text.
  EXPECT_EQ(os::pathFacts("TO-FILE.TXT").size, 5u);
  EXPECT_EQ(os::openedKind("LOOP.TXT"), os::FileKind::loop);
  EXPECT_EQ(os::openedKind("DANGLING.TXT"), os::FileKind::missing);
  std::vector<std::string> names;
  EXPECT_TRUE(os::listFolder("TO-SUB", &names, nullptr));
  EXPECT_EQ(names, std::vector<std::string>{"IN.HTM"});
}

// Keys are meant to be compared with each other. Only a host that minds letter case has the key's
// text fixed here, as the name unchanged; the folded form is left open.
TEST_F(StatementHostContract, nameKeysFoldLetterCaseWhereTheHostIgnoresIt) {
  const bool ignoresCase = contract::hostRules().namesIgnoreCase;
  EXPECT_EQ(os::nameKey("Mixed.Txt") == os::nameKey("MIXED.TXT"), ignoresCase);
  EXPECT_EQ(os::nameKey("SUB/Mixed.htm") == os::nameKey("sub/mixed.HTM"), ignoresCase);
  EXPECT_NE(os::nameKey("a.txt"), os::nameKey("b.txt"));
  // A space at the end is part of the name and must survive in the key.
  EXPECT_NE(os::nameKey("a.txt"), os::nameKey("a.txt "));
  if (!ignoresCase) {
    EXPECT_EQ(os::nameKey("Mixed.Txt"), "Mixed.Txt");
  }
}

TEST_F(StatementHostContract, listFolderGivesEveryNameButTheDotsHiddenOnesToo) {
  contract::makeFolder("SUB");
  contract::makeFile("SUB/a.htm", "a");
  contract::makeFile("SUB/B.TXT", "b");
  contract::makeFile("SUB/.hidden.htm", "h");
  // A leading dot hides a name on POSIX, but on Windows hiding is a file attribute, so the world
  // is asked to hide the file as well.
  contract::makeHidden("SUB/.hidden.htm");
  // INNER must be listed as a name and deep.htm must not, because the listing does not go down
  // into folders.
  contract::makeFolder("SUB/INNER");
  contract::makeFile("SUB/INNER/deep.htm", "d");
  contract::makeFolder("EMPTY");
  contract::makeFile("FILE.TXT", "f");
  bool whole = false;
  EXPECT_EQ(listed("SUB", &whole),
            (std::vector<std::string>{".hidden.htm", "B.TXT", "INNER", "a.htm"}));
  EXPECT_TRUE(whole);
  EXPECT_EQ(listed("SUB/", &whole),
            (std::vector<std::string>{".hidden.htm", "B.TXT", "INNER", "a.htm"}));
  EXPECT_TRUE(whole);
  EXPECT_EQ(listed(".", &whole), (std::vector<std::string>{"EMPTY", "FILE.TXT", "SUB"}));
  EXPECT_TRUE(whole);
  // An empty folder is a complete listing with no names; the missing folder and the file below
  // give false instead.
  EXPECT_EQ(listed("EMPTY", &whole), std::vector<std::string>{});
  EXPECT_TRUE(whole);
  for (const char* nothing : {"MISSING", "FILE.TXT"}) {
    listed(nothing, &whole);
    EXPECT_FALSE(whole) << nothing;
  }
}

// The same kinds as pathFacts gives for these names. A missing file and a missing folder on the
// way both count as missing.
TEST_F(StatementHostContract, openedKindJudgesWhatCanBeOpened) {
  contract::makeFile("FILE.TXT", "x");
  contract::makeFolder("SUB");
  EXPECT_EQ(os::openedKind("FILE.TXT"), os::FileKind::regular);
  EXPECT_EQ(os::openedKind("SUB"), os::FileKind::folder);
  EXPECT_EQ(os::openedKind("MISSING.TXT"), os::FileKind::missing);
  EXPECT_EQ(os::openedKind("NOWHERE/MISSING.TXT"), os::FileKind::missing);
}

TEST_F(StatementHostContract, readPiecesHandsTheWholeFileInOrder) {
  // Large enough to need more than one piece: the next test checks that a first piece is shorter
  // than this. A lost, repeated or swapped piece would make the joined bytes differ.
  const std::string big = varied(200000);
  contract::makeFile("BIG.HTM", big);
  contract::makeFile("EMPTY.HTM", "");
  Pieces pieces;
  EXPECT_TRUE(os::readPieces("BIG.HTM", takePiece, &pieces));
  EXPECT_EQ(pieces.bytes, big);
  EXPECT_FALSE(pieces.emptyPiece);
  Pieces none;
  // An empty file is a successful read. Whether the piece function is called for it at all is left
  // open, so only the bytes are checked.
  EXPECT_TRUE(os::readPieces("EMPTY.HTM", takePiece, &none));
  EXPECT_EQ(none.bytes, "");
}

TEST_F(StatementHostContract, readPiecesStopsWhenThePieceHasSeenEnough) {
  const std::string big = varied(200000);
  contract::makeFile("BIG.HTM", big);
  Pieces pieces;
  // Stopping early is not a failure: the result stays true although the rest of the file was never
  // handed over.
  EXPECT_TRUE(os::readPieces("BIG.HTM", takeFirstPiece, &pieces));
  EXPECT_EQ(pieces.count, 1);
  EXPECT_EQ(pieces.bytes, big.substr(0, pieces.bytes.size()));
  EXPECT_LT(pieces.bytes.size(), big.size());
}

// A failed read must not call the piece function even once, so a caller never has to discard part
// of a result.
TEST_F(StatementHostContract, readPiecesFailsForWhatIsNoFileAndHandsNothing) {
  contract::makeFolder("SUB");
  for (const char* name : {"MISSING.HTM", "NOWHERE/MISSING.HTM", "SUB"}) {
    Pieces pieces;
    EXPECT_FALSE(os::readPieces(name, takePiece, &pieces)) << name;
    EXPECT_EQ(pieces.count, 0) << name;
  }
}

// Only an existing read-only file is refused. A missing name may become a new report, and a folder
// is left for the open to fail on.
TEST_F(StatementHostContract, aReadOnlyFileIsRefusedAsAReport) {
  contract::makeFile("R.TXT", "keep me");
  contract::makeReadOnly("R.TXT");
  contract::makeFile("W.TXT", "may go");
  contract::makeFolder("SUB");
  EXPECT_TRUE(os::refusedAsReport("R.TXT"));
  EXPECT_FALSE(os::refusedAsReport("W.TXT"));
  EXPECT_FALSE(os::refusedAsReport("MISSING.TXT")) << "a new report";
  EXPECT_FALSE(os::refusedAsReport("SUB")) << "the open names a folder's failure itself";
  // The facts of a name say the same.
  for (const char* name : {"R.TXT", "W.TXT", "MISSING.TXT", "SUB"}) {
    // The answer is given in two places, and callers may use either, so the two must agree for
    // each kind of name.
    EXPECT_EQ(os::pathFacts(name).refusedAsReport, os::refusedAsReport(name)) << name;
  }
  EXPECT_EQ(contract::bytesOf("R.TXT"), "keep me");
}

// Writes `bytes` into the draft as the converter does: through the names a
// run's create and open are given, which lead to the draft and statement.
void writeDraft(const std::string& statement, const std::string& draft, const std::string& bytes) {
  const os::FileAlias aliases[] = {{"STATEMENT.HTM", statement}, {"REPORT.TXT", draft}};
  // The aliases must be set before createFile, or REPORT.TXT would name a file of its own in place
  // of the draft. They are cleared at the end so that later calls take names as they are spelled.
  os::setFileAliases(aliases, 2);
  os::Handle handle = 0;
  ASSERT_EQ(os::createFile("REPORT.TXT", &handle), 0) << draft;
  int accepted = -1;
  ASSERT_EQ(os::writeFile(handle, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                          static_cast<int>(bytes.size()), &accepted),
            0);
  ASSERT_EQ(accepted, static_cast<int>(bytes.size()));
  ASSERT_EQ(os::closeFile(handle), 0);
  os::setFileAliases(nullptr, 0);
}

// A held report's draft is named beside the report, with a name that begins
// with a dot and is neither a statement's nor a report's. Dropped, it
// leaves nothing: the folder holds what it held.
TEST_F(StatementHostContract, aHeldReportHasAHiddenDraftNameBesideIt) {
  contract::makeFolder("SUB");
  contract::makeFile("S.HTM", "statement");
  contract::makeFile("SUB/S.HTM", "statement");
  contract::makeFile("SUB/R.TXT", "old report");
  bool whole = false;
  // Both folders are listed before any hold. As listed() also shows hidden names, comparing with
  // these lists at the end reveals any draft left behind.
  const std::vector<std::string> top = listed(".", &whole);
  const std::vector<std::string> sub = listed("SUB", &whole);
  // Each report is held twice, which shows that dropReport leaves it free to be held again.
  for (const char* report : {"R.TXT", "SUB/R.TXT", "R.TXT", "SUB/R.TXT"}) {
    // folderOf gives "." for a name without a folder, so R.TXT is paired with S.HTM and SUB/R.TXT
    // with SUB/S.HTM.
    const std::string statement = os::folderOf(report) == "." ? "S.HTM" : "SUB/S.HTM";
    std::string draft;
    ASSERT_EQ(os::holdReport(statement, report, &draft), 0) << report;
    EXPECT_EQ(os::folderOf(draft), os::folderOf(report)) << draft;
    const std::string name = os::baseName(draft);
    EXPECT_EQ(name[0], '.') << draft;
    EXPECT_FALSE(os::endsWithIgnoringAsciiCase(name, ".htm")) << draft;
    EXPECT_FALSE(os::endsWithIgnoringAsciiCase(name, ".txt")) << draft;
    os::dropReport();
    EXPECT_FALSE(os::pathFacts(draft).exists) << draft;
  }
  EXPECT_EQ(listed(".", &whole), top);
  EXPECT_EQ(listed("SUB", &whole), sub);
  EXPECT_EQ(contract::bytesOf("SUB/R.TXT"), "old report");
  std::string draft;
  // Any code but 0 passes, as the number for a missing folder is not part of what is checked here.
  EXPECT_NE(os::holdReport("NOWHERE/S.HTM", "NOWHERE/R.TXT", &draft), 0) << "no folder for it";
}

// What the converter writes through the draft's name is put in the report's
// place: a new report, one replaced, one whose bytes would not change.
TEST_F(StatementHostContract, placeReportPutsWhatWasWrittenInTheReportsPlace) {
  contract::makeFolder("SUB");
  contract::makeFile("S.HTM", "statement");
  contract::makeFile("SUB/S.HTM", "statement");
  contract::makeFile("OLD.TXT", "yesterday's report");
  contract::makeFile("SAME.TXT", "the same report\r\n");
  struct Case {
    const char* statement;
    const char* report;
    const char* bytes;
  };
  const Case cases[] = {
      {"S.HTM", "NEW.TXT", "a new report\r\n"},
      {"S.HTM", "OLD.TXT", "today's report\r\n"},
      {"S.HTM", "SAME.TXT", "the same report\r\n"},
      {"SUB/S.HTM", "SUB/NEW.TXT", "in a folder\r\n"},
  };
  // The order matters: holdReport names the draft, writeDraft fills it, draftSize is asked while
  // the draft is still there, and placeReport then moves its content to the report's name.
  for (const Case& c : cases) {
    std::string draft;
    ASSERT_EQ(os::holdReport(c.statement, c.report, &draft), 0) << c.report;
    writeDraft(c.statement, draft, c.bytes);
    // The size is in bytes with the line end counted: "a new report\r\n" makes 14.
    EXPECT_EQ(os::draftSize(), std::string(c.bytes).size()) << c.report;
    EXPECT_EQ(os::placeReport(), 0) << c.report;
    os::letEndingsCome();
    EXPECT_EQ(contract::bytesOf(c.report), c.bytes) << c.report;
    EXPECT_FALSE(os::pathFacts(draft).exists) << "the draft is gone: " << draft;
  }
  bool whole = false;
  // A leftover draft would appear in these lists too. S.HTM sorts before SAME.TXT because '.' is
  // lower than 'A'.
  EXPECT_EQ(listed(".", &whole),
            (std::vector<std::string>{"NEW.TXT", "OLD.TXT", "S.HTM", "SAME.TXT", "SUB"}));
  EXPECT_EQ(listed("SUB", &whole), (std::vector<std::string>{"NEW.TXT", "S.HTM"}));
}

// A statement that changed after its reading began is no statement the
// draft is the report of: the old report stays, and the draft goes.
TEST_F(StatementHostContract, aStatementChangedSinceItWasHeldIsNotPutInPlace) {
  contract::makeFile("S.HTM", "statement");
  contract::makeFile("R.TXT", "old report");
  std::string draft;
  ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0);
  writeDraft("S.HTM", draft, "new report");
  // The change has to fall between holdReport and placeReport. The text grows from 9 to 25 bytes,
  // so it shows in the size as well as in the file's time.
  contract::makeFile("S.HTM", "another, longer statement");
  // The refusal has a code of its own, so a caller can tell a changed statement from a report that
  // could not be put in place.
  EXPECT_EQ(os::placeReport(), os::placeStatementChanged);
  os::letEndingsCome();
  EXPECT_EQ(contract::bytesOf("R.TXT"), "old report");
  EXPECT_FALSE(os::pathFacts(draft).exists) << draft;
  bool whole = false;
  EXPECT_EQ(listed(".", &whole), (std::vector<std::string>{"R.TXT", "S.HTM"}));
}

TEST_F(StatementHostContract, writeTextPutsEveryByteOnAFileOrAPipe) {
  std::string text = "a.htm: done\nb.htm: failed with code 53 (statement not found)\n";
  // These bytes include NUL, CR, LF and 1Ah, so a write that stops at a NUL or translates line
  // ends would change the text.
  text += varied(3000) + "\n";
  struct Case {
    bool error;
    bool pipe;
  };
  const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  if (!contract::hostRules().standardStreamsMovable) {
    return;
  }
  for (const Case& c : cases) {
    contract::captureStandardStream(c.error, c.pipe);
    const bool written = os::writeText(c.error, text);
    // The capture is collected before anything is checked, because gtest prints failures to
    // standard output, and they could mix with the captured text.
    const std::string captured = contract::capturedOutput();
    const std::string where =
        std::string(c.error ? "error" : "output") + (c.pipe ? " to a pipe" : " to a file");
    EXPECT_TRUE(written) << where;
    // Not the bytes themselves in a failure: they are many.
    EXPECT_TRUE(captured == text) << where << ": " << captured.size() << " of " << text.size()
                                  << " bytes, the first " << captured.substr(0, 40);
  }
}

TEST_F(StatementHostContract, anInterruptEndsWithStatus130) {
  os::watchInterrupt("interrupted\n");
  EXPECT_FALSE(os::interruptRequested()) << "no Ctrl+C yet";
  // 130 is the shell convention of 128 plus the signal number, with SIGINT being 2. The status can
  // be asked for without an interrupt having come.
  EXPECT_EQ(os::interruptedStatus(), 130);
}

TEST_F(StatementHostContract, aLongNameIsItsOwnLongPath) {
  contract::makeFolder("SUB");
  contract::makeFile("SUB/Budget 2026.htm", "x");
  // "Budget 2026" has 11 characters and a space, so it cannot be an 8.3 short name, and the path
  // must come back as spelled, still relative and with its '/'. The next line expects the same of
  // a file that does not exist.
  EXPECT_EQ(os::longPathOf("SUB/Budget 2026.htm"), "SUB/Budget 2026.htm");
  EXPECT_EQ(os::longPathOf("SUB/Missing 2026.htm"), "SUB/Missing 2026.htm");
}

}  // namespace
}  // namespace tolvek
