// SPDX-License-Identifier: MIT
// The contract of the file services in system/os.h, the same cases for every
// implementation: this source is built once over the fake and once over the
// host's backend, each with its own contract world (contract_world.h) to
// make the files a case starts from and to look at them afterwards.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "contract_world.h"
#include "system/error_table.h"
#include "system/os.h"
#include "system/statement_host.h"

namespace tolvek {
namespace {

// What a handle holds until a service stores one there.
constexpr os::Handle untouched = 4321;
constexpr int block = 128;

class OsContract : public ::testing::Test {
 protected:
  void SetUp() override { contract::reset(); }
  void TearDown() override { contract::clear(); }
};

const std::uint8_t* bytesIn(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Reads the handle to its end in blocks; `counts` gets each `*delivered`,
// the 0 of one more read after the short block included.
std::string readToEnd(os::Handle handle, std::vector<int>* counts = nullptr) {
  std::string all;
  std::uint8_t buffer[block];
  int delivered = block;
  while (delivered == block) {
    delivered = -1;
    EXPECT_EQ(os::readFile(handle, buffer, block, &delivered), 0);
    if (delivered < 0 || delivered > block) {
      ADD_FAILURE() << "delivered " << delivered;
      break;
    }
    all.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(delivered));
    if (counts != nullptr) {
      counts->push_back(delivered);
    }
  }
  delivered = -1;
  EXPECT_EQ(os::readFile(handle, buffer, block, &delivered), 0);
  EXPECT_EQ(delivered, 0) << "a read past the end";
  return all;
}

std::optional<std::string> contentThroughOpen(const char* name) {
  os::Handle handle = untouched;
  if (os::openFile(name, &handle) != 0) {
    return std::nullopt;
  }
  const std::string all = readToEnd(handle);
  EXPECT_EQ(os::closeFile(handle), 0);
  return all;
}

// Every byte value, the line ends and 1Ah among them, in an order no block
// boundary lines up with.
std::string varied(int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) {
    bytes.push_back(static_cast<char>((i * 7 + 3) % 256));
  }
  return bytes;
}

TEST_F(OsContract, openRefusesWhatIsNoFileToRead) {
  contract::makeFile("FILE.TXT", "x");
  contract::makeFolder("SUB");
  struct Case {
    const char* name;
    int dosError;
  };
  const Case cases[] = {
      {"MISSING.TXT", dos::fileNotFound},
      {"SUB/MISSING.TXT", dos::fileNotFound},
      {"NOWHERE/MISSING.TXT", dos::pathNotFound},
      {"NOWHERE/DEEPER/MISSING.TXT", dos::pathNotFound},
      {"FILE.TXT/MISSING.TXT", dos::pathNotFound},  // a file is no folder
      {"SUB", dos::accessDenied},
  };
  for (const Case& c : cases) {
    os::Handle handle = untouched;
    EXPECT_EQ(os::openFile(c.name, &handle), c.dosError) << c.name;
    EXPECT_EQ(handle, untouched) << c.name;
  }
}

TEST_F(OsContract, createRefusesReadOnlyFilesAndFoldersAndKeepsThem) {
  contract::makeFile("R.TXT", "keep me");
  contract::makeReadOnly("R.TXT");
  contract::makeFolder("SUB");
  struct Case {
    const char* name;
    int dosError;
  };
  const Case cases[] = {
      {"R.TXT", dos::accessDenied},
      {"r.txt", dos::accessDenied},
      {"SUB", dos::accessDenied},
      {"NOWHERE/R.TXT", dos::pathNotFound},
  };
  for (const Case& c : cases) {
    os::Handle handle = untouched;
    EXPECT_EQ(os::createFile(c.name, &handle), c.dosError) << c.name;
    EXPECT_EQ(handle, untouched) << c.name;
  }
  EXPECT_EQ(contract::bytesOf("R.TXT"), "keep me");
  EXPECT_EQ(contract::bytesOf("NOWHERE/R.TXT"), std::nullopt);
  os::Handle handle = untouched;
  EXPECT_EQ(os::openFile("SUB", &handle), dos::accessDenied) << "still a folder";
}

TEST_F(OsContract, createEmptiesAnExistingFile) {
  contract::makeFile("R.TXT", "yesterday's report");
  os::Handle handle = untouched;
  ASSERT_EQ(os::createFile("R.TXT", &handle), 0);
  EXPECT_NE(handle, untouched);
  EXPECT_EQ(os::closeFile(handle), 0);
  EXPECT_EQ(contract::bytesOf("R.TXT"), "");
}

TEST_F(OsContract, writesAreAcceptedWholeAndKeptAfterClose) {
  const std::string pieces[] = {"first line", "\r\n", varied(300), "\x1A"};
  os::Handle handle = untouched;
  ASSERT_EQ(os::createFile("NEW.TXT", &handle), 0);
  std::string expected;
  for (const std::string& piece : pieces) {
    int accepted = -1;
    EXPECT_EQ(os::writeFile(handle, bytesIn(piece), static_cast<int>(piece.size()), &accepted), 0);
    EXPECT_EQ(accepted, static_cast<int>(piece.size()));
    expected += piece;
  }
  EXPECT_EQ(os::closeFile(handle), 0);
  EXPECT_EQ(contract::bytesOf("NEW.TXT"), expected);
}

TEST_F(OsContract, readsInBlocksWithAShortLastOne) {
  struct Case {
    int size;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {0, {0}}, {1, {1}}, {127, {127}}, {128, {128, 0}}, {300, {128, 128, 44}},
  };
  for (const Case& c : cases) {
    const std::string content = varied(c.size);
    contract::makeFile("S.TXT", content);
    os::Handle handle = untouched;
    ASSERT_EQ(os::openFile("S.TXT", &handle), 0) << c.size;
    std::vector<int> counts;
    EXPECT_EQ(readToEnd(handle, &counts), content) << c.size;
    EXPECT_EQ(counts, c.counts) << c.size;
    EXPECT_EQ(os::closeFile(handle), 0);
  }
}

TEST_F(OsContract, eachOpenReadsFromItsOwnPosition) {
  const std::string content = varied(200);
  contract::makeFile("S.TXT", content);
  os::Handle first = untouched;
  os::Handle second = untouched;
  ASSERT_EQ(os::openFile("S.TXT", &first), 0);
  ASSERT_EQ(os::openFile("S.TXT", &second), 0);
  EXPECT_NE(first, second);
  std::uint8_t buffer[block];
  int delivered = -1;
  ASSERT_EQ(os::readFile(first, buffer, block, &delivered), 0);
  EXPECT_EQ(readToEnd(second), content);
  EXPECT_EQ(readToEnd(first), content.substr(block));
  EXPECT_EQ(os::closeFile(first), 0);
  EXPECT_EQ(os::closeFile(second), 0);
}

TEST_F(OsContract, aFailedReadDeliversNothing) {
  os::Handle handle = untouched;
  ASSERT_EQ(os::createFile("W.TXT", &handle), 0);
  int accepted = -1;
  ASSERT_EQ(os::writeFile(handle, bytesIn("abc"), 3, &accepted), 0);
  std::uint8_t buffer[block];
  int delivered = -1;
  EXPECT_NE(os::readFile(handle, buffer, block, &delivered), 0) << "a handle for writing";
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(os::closeFile(handle), 0);
  EXPECT_EQ(contract::bytesOf("W.TXT"), "abc");
}

TEST_F(OsContract, aFailedWriteAcceptsNothing) {
  contract::makeFile("R.TXT", "keep me");
  os::Handle handle = untouched;
  ASSERT_EQ(os::openFile("R.TXT", &handle), 0);
  int accepted = -1;
  EXPECT_NE(os::writeFile(handle, bytesIn("xyz"), 3, &accepted), 0) << "a handle for reading";
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(os::closeFile(handle), 0);
  EXPECT_EQ(contract::bytesOf("R.TXT"), "keep me");
}

TEST_F(OsContract, namesMatchIgnoringAsciiLetterCase) {
  contract::makeFile("Mixed.Txt", "mixed");
  contract::makeFolder("Sub");
  contract::makeFile("Sub/Inner.txt", "inner");
  struct Case {
    const char* name;
    const char* content;
  };
  const Case cases[] = {
      {"Mixed.Txt", "mixed"},     {"MIXED.TXT", "mixed"},     {"mixed.txt", "mixed"},
      {"SUB/INNER.TXT", "inner"}, {"sub/inner.TXT", "inner"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contentThroughOpen(c.name), c.content) << c.name;
  }
}

TEST_F(OsContract, createEmptiesTheExistingFileWhateverTheCaseOfItsName) {
  contract::makeFile("Report.Txt", "yesterday's report");
  os::Handle handle = untouched;
  ASSERT_EQ(os::createFile("REPORT.TXT", &handle), 0);
  int accepted = -1;
  EXPECT_EQ(os::writeFile(handle, bytesIn("today"), 5, &accepted), 0);
  EXPECT_EQ(os::closeFile(handle), 0);
  EXPECT_EQ(contract::bytesOf("Report.Txt"), "today");
}

TEST_F(OsContract, openDeviceRefusesWhatIsNoDeviceToOpen) {
  struct Case {
    os::Device device;
    bool forWriting;
  };
  const Case cases[] = {
      {os::Device::screen, false},  {os::Device::screen, true}, {os::Device::null, false},
      {os::Device::null, true},     {os::Device::none, false},  {os::Device::none, true},
      {os::Device::keyboard, true},
  };
  for (const Case& c : cases) {
    os::Handle handle = untouched;
    EXPECT_EQ(os::openDevice(c.device, c.forWriting, &handle), dos::unmapped)
        << static_cast<int>(c.device) << (c.forWriting ? " for writing" : " for reading");
    EXPECT_EQ(handle, untouched);
  }
}

TEST_F(OsContract, createRefusesAFileOpenedForReadingAndLeavesItsBytes) {
  contract::makeFile("INPUT.TXT", "keep me");
  contract::makeFile("OTHER.TXT", "old report");
  os::Handle input = untouched;
  ASSERT_EQ(os::openFile("INPUT.TXT", &input), 0);
  EXPECT_EQ(os::closeFile(input), 0);
  // Closed or not, and in any case of its letters, it stays an input.
  for (const char* name : {"INPUT.TXT", "input.txt"}) {
    os::Handle created = untouched;
    EXPECT_EQ(os::createFile(name, &created), dos::accessDenied) << name;
    EXPECT_EQ(created, untouched) << name;
    EXPECT_EQ(contract::bytesOf("INPUT.TXT"), "keep me") << name;
  }
  os::Handle report = untouched;
  ASSERT_EQ(os::createFile("OTHER.TXT", &report), 0);
  EXPECT_EQ(os::closeFile(report), 0);
  EXPECT_EQ(contract::bytesOf("OTHER.TXT"), "");
}

// The device-failure kind the call under way reported, or -1.
int reportedKind = -1;
void recordKind(int kind) {
  reportedKind = kind;
}

// The failure code a file operation makes of `call`'s result, judged as the
// converter judges it: a device-failure kind outranks the error number.
template <typename Call>
int failureCodeOf(Call call) {
  reportedKind = -1;
  os::setDeviceFailureHook(recordKind);
  const int error = call();
  os::setDeviceFailureHook(nullptr);
  if (reportedKind >= 0) {
    return failureCodeForDeviceFailure(reportedKind);
  }
  return error == 0 ? 0 : failureCodeForError(error);
}

TEST_F(OsContract, aFileAnotherRunHoldsIsRefusedAsASharingViolationAndKeepsItsBytes) {
  struct Case {
    const char* what;
    bool heldForWriting;
    bool create;  // else open for reading
    int code;     // 51: a sharing violation
  };
  const Case cases[] = {
      {"an input another run writes", true, false, 51},
      {"an input another run reads too", false, false, 0},
      {"a report another run reads", false, true, 51},
      {"a report another run writes", true, true, 51},
  };
  for (const Case& c : cases) {
    contract::reset();
    contract::makeFile("HELD.TXT", "another run's file");
    contract::holdAsAnotherRun("HELD.TXT", c.heldForWriting);
    os::Handle handle = untouched;
    const int code = failureCodeOf([&] {
      return c.create ? os::createFile("held.txt", &handle) : os::openFile("held.txt", &handle);
    });
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(handle == untouched, c.code != 0) << c.what;
    if (c.code == 0) {
      EXPECT_EQ(readToEnd(handle), "another run's file") << c.what;
      EXPECT_EQ(os::closeFile(handle), 0) << c.what;
    }
    contract::releaseHolds();
    EXPECT_EQ(contract::bytesOf("HELD.TXT"), "another run's file") << c.what;
  }
}

TEST_F(OsContract, theFilesAStartedRunHoldsAreRefusedToAnotherRun) {
  contract::makeFile("INPUT.TXT", "input");
  contract::makeFile("REPORT.TXT", "old report");
  os::Handle input = untouched;
  os::Handle report = untouched;
  ASSERT_EQ(os::openFile("INPUT.TXT", &input), 0);
  ASSERT_EQ(os::createFile("REPORT.TXT", &report), 0);
  // This process is the other run here: a second open of each file.
  os::Handle second = untouched;
  EXPECT_EQ(failureCodeOf([&] { return os::openFile("REPORT.TXT", &second); }), 51);
  EXPECT_EQ(second, untouched);
  EXPECT_EQ(os::openFile("INPUT.TXT", &second), 0) << "inputs are shared for reading";
  EXPECT_EQ(os::closeFile(second), 0);
  EXPECT_EQ(os::closeFile(input), 0);
  EXPECT_EQ(os::closeFile(report), 0);
  // Closed, the report is free again.
  second = untouched;
  ASSERT_EQ(os::openFile("REPORT.TXT", &second), 0);
  EXPECT_EQ(os::closeFile(second), 0);
  EXPECT_EQ(contract::bytesOf("INPUT.TXT"), "input");
}

TEST_F(OsContract, createRefusesTheFileStandardInputIsOnceTheKeyboardIsOpened) {
  contract::makeFile("IN.TXT", "typed lines");
  contract::makeFile("OTHER.TXT", "old report");
  contract::standardInputFrom("IN.TXT");
  os::Handle keyboard = untouched;
  ASSERT_EQ(os::openDevice(os::Device::keyboard, false, &keyboard), 0);
  EXPECT_EQ(readToEnd(keyboard), "typed lines");
  for (const char* name : {"IN.TXT", "in.txt"}) {
    os::Handle created = untouched;
    EXPECT_EQ(os::createFile(name, &created), dos::accessDenied) << name;
    EXPECT_EQ(created, untouched) << name;
  }
  EXPECT_EQ(os::closeFile(keyboard), 0);
  os::Handle created = untouched;
  EXPECT_EQ(os::createFile("IN.TXT", &created), dos::accessDenied) << "closed, still an input";
  EXPECT_EQ(contract::bytesOf("IN.TXT"), "typed lines");
  ASSERT_EQ(os::createFile("OTHER.TXT", &created), 0);
  EXPECT_EQ(os::closeFile(created), 0);
  EXPECT_EQ(contract::bytesOf("OTHER.TXT"), "");
}

#ifndef _WIN32
// How the POSIX look-up takes a path's spellings, which a settings line may
// hold: "." and empty parts stay where they are, ".." goes up, a '/' at the
// end names a folder, a file is no folder on the way, and a name made of
// nothing (the file-name rule's, when a NUL starts the line) is no file.
// Windows has rules of its own for these.
struct Spelling {
  const char* name;
  int openError;    // 0: opens FILE.TXT
  int createError;  // 0: creates or empties the file it names
};

void expectSpellings(const std::vector<Spelling>& cases) {
  contract::makeFile("FILE.TXT", "x");
  contract::makeFolder("SUB");
  for (const Spelling& c : cases) {
    os::Handle handle = untouched;
    EXPECT_EQ(os::openFile(c.name, &handle), c.openError) << c.name;
    if (c.openError == 0) {
      EXPECT_EQ(readToEnd(handle), "x") << c.name;
      EXPECT_EQ(os::closeFile(handle), 0);
    }
  }
  // The opens made FILE.TXT an input, which no report may empty.
  os::forgetOpenedFiles();
  for (const Spelling& c : cases) {
    os::Handle handle = untouched;
    EXPECT_EQ(os::createFile(c.name, &handle), c.createError) << c.name;
    if (c.createError == 0) {
      EXPECT_EQ(os::closeFile(handle), 0);
    } else {
      EXPECT_EQ(handle, untouched) << c.name;
    }
  }
}

TEST_F(OsContract, spellingsOfAPathLeadWhereThePosixLookUpLeads) {
  expectSpellings({
      {"", dos::fileNotFound, dos::fileNotFound},
      {"./FILE.TXT", 0, 0},
      {"SUB/../FILE.TXT", 0, 0},
      {".//FILE.TXT", 0, 0},
      {"SUB//MISSING.TXT", dos::fileNotFound, 0},
      {"SUB/", dos::accessDenied, dos::accessDenied},
      {".", dos::accessDenied, dos::accessDenied},
      {"SUB/..", dos::accessDenied, dos::accessDenied},
  });
  EXPECT_EQ(contract::bytesOf("FILE.TXT"), "");
  EXPECT_EQ(contract::bytesOf("SUB/MISSING.TXT"), "");
}

// A file, or nothing, where a folder is spelled: no file opens by such a
// name, and none is made (the system makes no file by a folder's name).
TEST_F(OsContract, aFileOrNothingIsNoFolderOfAPath) {
  expectSpellings({
      {"FILE.TXT/", dos::pathNotFound, dos::accessDenied},
      {"FILE.TXT//", dos::pathNotFound, dos::accessDenied},
      {"FILE.TXT/../FILE.TXT", dos::pathNotFound, dos::pathNotFound},
      {"MISSING.TXT/", dos::pathNotFound, dos::accessDenied},
      {"MISSING.TXT///", dos::pathNotFound, dos::accessDenied},
      {"MISSING.TXT/.", dos::pathNotFound, dos::pathNotFound},
  });
  EXPECT_EQ(contract::bytesOf("FILE.TXT"), "x");
  EXPECT_EQ(contract::bytesOf("MISSING.TXT"), std::nullopt);
}
#endif

}  // namespace
}  // namespace tolvek
