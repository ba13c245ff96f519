// SPDX-License-Identifier: MIT
// The statement mode's report placement on the Win32 backend, through its
// real calls: what the handles it holds let other programs do, the codes of
// a report it cannot hold, the draft's name, attributes and privacy, and
// the report it puts in place. Other processes and the endings are the
// end-to-end tests' (tests/windows/report_place_test.sh, screen_test.sh).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/win32_files.h"
#include "system/file_alias.h"
#include "system/os.h"
#include "system/statement_host.h"
#include "system/win32/win32_guard.h"

namespace {

using namespace tolvek;

const std::wstring draftPrefix = L".tolvek_m-unfinished-report-";

std::vector<int> hookKinds;
void recordKind(int kind) {
  hookKinds.push_back(kind);
}

// A fresh folder under the temporary folder, the current one for the test.
class Win32Place : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::enterScratchFolder(L"tolvek-place-", &previous_);
    ASSERT_FALSE(folder_.empty());
    os::forgetInputs();
    write(L"S.HTM", "statement\r\n");
  }

  void TearDown() override {
    os::dropReport();
    os::letEndingsCome();
    os::setFileAliases(nullptr, 0);
    os::setDeviceFailureHook(nullptr);
    for (HANDLE handle : others_) {
      ::CloseHandle(handle);
    }
    ::SetCurrentDirectoryW(previous_.c_str());
    testing_support::removeAll(folder_);
  }

  static void write(const wchar_t* name, const std::string& bytes) {
    const HANDLE file = ::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
    ::CloseHandle(file);
  }

  static std::string read(const wchar_t* name) { return testing_support::readFile(name); }

  // The drafts in the folder, by name.
  static std::vector<std::wstring> drafts() {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW((draftPrefix + L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        found.emplace_back(entry.cFileName);
      } while (::FindNextFileW(search, &entry));
      ::FindClose(search);
    }
    return found;
  }

  // Another program's open: true when it opened; the handle stays open
  // until the test ends.
  bool otherOpens(const wchar_t* name, DWORD access, DWORD sharing) {
    const HANDLE other = ::CreateFileW(name, access, sharing, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (other == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      return false;
    }
    others_.push_back(other);
    return true;
  }

  void closeOthers() {
    for (HANDLE handle : others_) {
      ::CloseHandle(handle);
    }
    others_.clear();
  }

  // What the converter does with the draft: its create (which takes the
  // draft in hand) through the alias, its writes, its close.
  static void convertInto(const std::string& draft, const std::string& bytes) {
    const os::FileAlias aliases[] = {{"REPORT.TXT", draft}};
    os::setFileAliases(aliases, 1);
    os::Handle handle = 0;
    ASSERT_EQ(os::createFile("REPORT.TXT", &handle), 0);
    int accepted = 0;
    ASSERT_EQ(os::writeFile(handle, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            static_cast<int>(bytes.size()), &accepted),
              0);
    ASSERT_EQ(os::closeFile(handle), 0);
    os::setFileAliases(nullptr, 0);
  }

  std::wstring previous_;
  std::wstring folder_;
  std::vector<HANDLE> others_;
};

TEST_F(Win32Place, aHeldReportKeepsOtherWritersOutAndLetsReadersIn) {
  write(L"R.TXT", "old report\r\n");
  std::string draft;
  ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0);
  struct Case {
    const char* who;
    DWORD access;
    DWORD sharing;
    bool opens;
  };
  const Case cases[] = {
      {"a run from the settings file writing it", GENERIC_WRITE, 0, false},
      {"another statement-mode run holding it", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
       false},
      {"a writer sharing everything", GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
      {"a run from the settings file reading it", GENERIC_READ, FILE_SHARE_READ, false},
      {"a viewer", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(otherOpens(L"R.TXT", c.access, c.sharing), c.opens) << c.who;
  }
  closeOthers();
  // The settings run's own create: the sharing violation, code 51.
  hookKinds.clear();
  os::setDeviceFailureHook(&recordKind);
  os::Handle handle = 0;
  EXPECT_NE(os::createFile("R.TXT", &handle), 0);
  EXPECT_EQ(hookKinds, (std::vector<int>{13}));
  os::setDeviceFailureHook(nullptr);
  os::dropReport();
  EXPECT_EQ(read(L"R.TXT"), "old report\r\n");
  EXPECT_TRUE(drafts().empty());
  ASSERT_EQ(os::createFile("R.TXT", &handle), 0) << "let go";
  EXPECT_EQ(os::closeFile(handle), 0);
}

TEST_F(Win32Place, aReportThatCannotBeHeldFailsWithTheSettingsRunsCode) {
  struct Case {
    const char* what;
    const char* report;
    int code;
  };
  const Case cases[] = {
      {"another run writes it", "HELD.TXT", 51},
      {"made read-only since its checks", "READONLY.TXT", 75},
      {"made hidden since its checks", "HIDDEN.TXT", 75},
      {"a folder now", "FOLDER.TXT", 75},
      {"in a folder that is gone", "NOWHERE\\R.TXT", 75},
  };
  write(L"HELD.TXT", "held\r\n");
  write(L"READONLY.TXT", "read-only\r\n");
  write(L"HIDDEN.TXT", "hidden\r\n");
  ASSERT_TRUE(::SetFileAttributesW(L"READONLY.TXT", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(::SetFileAttributesW(L"HIDDEN.TXT", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(::CreateDirectoryW(L"FOLDER.TXT", nullptr));
  ASSERT_TRUE(otherOpens(L"HELD.TXT", GENERIC_WRITE, 0));
  for (const Case& c : cases) {
    std::string draft = "untouched";
    EXPECT_EQ(os::holdReport("S.HTM", c.report, &draft), c.code) << c.what;
    EXPECT_EQ(draft, "untouched") << c.what;
    EXPECT_TRUE(drafts().empty()) << c.what;
  }
  closeOthers();
  EXPECT_EQ(read(L"HELD.TXT"), "held\r\n");
  EXPECT_EQ(read(L"READONLY.TXT"), "read-only\r\n");
  EXPECT_EQ(read(L"HIDDEN.TXT"), "hidden\r\n");
}

// A new report's draft is made at the hold; one that replaces a report, at
// the first byte that differs from the old report's.
TEST_F(Win32Place, theDraftIsHiddenUnreadableByOthersAndNamedAtRandom) {
  write(L"R.TXT", "old report\r\n");
  std::vector<std::wstring> names;
  for (const char* report : {"R.TXT", "NEW.TXT", "R.TXT"}) {
    std::string draft;
    ASSERT_EQ(os::holdReport("S.HTM", report, &draft), 0) << report;
    if (std::string(report) == "R.TXT") {
      EXPECT_TRUE(drafts().empty()) << "before any byte differs";
      convertInto(draft, "new report\r\n");
    }
    const std::vector<std::wstring> made = drafts();
    ASSERT_EQ(made.size(), 1u) << report;
    const std::wstring& wide = made.front();
    // Sixteen hex digits from the random source, not the process number.
    const std::wstring random = wide.substr(draftPrefix.size());
    EXPECT_EQ(random.size(), 16u) << report;
    EXPECT_EQ(random.find_first_not_of(L"0123456789abcdef"), std::wstring::npos) << report;
    EXPECT_NE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << report;
    EXPECT_FALSE(otherOpens(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
        << "a reader of the draft of " << report;
    for (const std::wstring& earlier : names) {
      EXPECT_NE(earlier, wide);
    }
    names.push_back(wide);
    os::dropReport();
    EXPECT_TRUE(drafts().empty()) << report;
  }
  EXPECT_EQ(read(L"R.TXT"), "old report\r\n");
  EXPECT_EQ(read(L"NEW.TXT"), "(none)");
}

TEST_F(Win32Place, aPlacedReportIsNeitherHiddenNorHeld) {
  write(L"OLD.TXT", "old report\r\n");
  for (const char* report : {"NEW.TXT", "OLD.TXT"}) {
    const std::wstring wide(report, report + std::char_traits<char>::length(report));
    std::string draft;
    ASSERT_EQ(os::holdReport("S.HTM", report, &draft), 0) << report;
    convertInto(draft, "today's report\r\n");
    EXPECT_EQ(os::draftSize(), 16u) << report;
    EXPECT_EQ(os::placeReport(), 0) << report;
    os::letEndingsCome();
    EXPECT_EQ(read(wide.c_str()), "today's report\r\n") << report;
    EXPECT_EQ(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << report;
    EXPECT_TRUE(drafts().empty()) << report;
    // A run from the settings file writes it next.
    os::Handle handle = 0;
    ASSERT_EQ(os::createFile(report, &handle), 0) << report;
    EXPECT_EQ(os::closeFile(handle), 0);
  }
}

TEST_F(Win32Place, theStatementIsHeldForReadingAndTakenByTheConvertersOpen) {
  std::string draft;
  ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0);
  // Another program may change it (the check before the rename sees it);
  // a run from the settings file cannot make it its report.
  EXPECT_TRUE(
      otherOpens(L"S.HTM", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
  EXPECT_FALSE(otherOpens(L"S.HTM", GENERIC_WRITE, 0));
  closeOthers();
  const os::FileAlias aliases[] = {{"STATEMENT.HTM", "S.HTM"}};
  os::setFileAliases(aliases, 1);
  os::Handle handle = 0;
  ASSERT_EQ(os::openFile("STATEMENT.HTM", &handle), 0);
  std::uint8_t bytes[64];
  int delivered = 0;
  ASSERT_EQ(os::readFile(handle, bytes, sizeof bytes, &delivered), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(delivered)),
            "statement\r\n");
  EXPECT_EQ(os::closeFile(handle), 0);
}

// What readHeldStatement hands over: every piece, or the first alone.
struct Pieces {
  std::vector<int> sizes;
  std::string bytes;
  bool firstAlone = false;
};
bool takePiece(void* context, const std::uint8_t* bytes, int count) {
  auto* pieces = static_cast<Pieces*>(context);
  pieces->sizes.push_back(count);
  pieces->bytes.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  return !pieces->firstAlone;
}

// The converter's open through the alias, and all it reads, `piece` bytes
// asked at a time: each read full but the last.
std::string convertersRead(int piece = 100000) {
  const os::FileAlias aliases[] = {{"STATEMENT.HTM", "S.HTM"}};
  os::setFileAliases(aliases, 1);
  os::Handle handle = 0;
  EXPECT_EQ(os::openFile("STATEMENT.HTM", &handle), 0);
  std::string bytes;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(piece));
  int delivered = 0;
  do {
    EXPECT_EQ(os::readFile(handle, block.data(), piece, &delivered), 0);
    bytes.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(delivered));
  } while (delivered == piece);
  if (delivered > 0) {
    EXPECT_EQ(os::readFile(handle, block.data(), piece, &delivered), 0);
    EXPECT_EQ(delivered, 0);
  }
  EXPECT_EQ(os::closeFile(handle), 0);
  os::setFileAliases(nullptr, 0);
  return bytes;
}

// Numbered lines of the statement's kind, `size` bytes or a line more.
std::string numberedLines(std::size_t size) {
  std::string bytes;
  for (int i = 0; bytes.size() < size; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  return bytes;
}

TEST_F(Win32Place, theChecksLookAtTheHeldStatementThroughItsHandle) {
  std::string draft;
  ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0);
  // Its name now leads to another file: the checks still see the one held,
  // which the converter reads.
  ASSERT_TRUE(::MoveFileW(L"S.HTM", L"T.HTM"));
  ASSERT_TRUE(::CreateDirectoryW(L"S.HTM", nullptr));
  EXPECT_EQ(os::heldStatementKind(), os::FileKind::regular);
  Pieces pieces;
  EXPECT_TRUE(os::readHeldStatement(takePiece, &pieces));
  EXPECT_EQ(pieces.bytes, "statement\r\n");
  EXPECT_EQ(convertersRead(), "statement\r\n");
}

TEST_F(Win32Place, theHeldStatementIsReadInPiecesAndThenByTheConverterFromItsStart) {
  const std::string bytes = numberedLines(150000);
  write(L"S.HTM", bytes);
  for (const bool firstAlone : {false, true}) {
    std::string draft;
    ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0);
    Pieces pieces;
    pieces.firstAlone = firstAlone;
    EXPECT_TRUE(os::readHeldStatement(takePiece, &pieces));
    if (firstAlone) {
      EXPECT_EQ(pieces.sizes, std::vector<int>({65536}));
    } else {
      EXPECT_EQ(pieces.sizes,
                std::vector<int>({65536, 65536, static_cast<int>(bytes.size()) - 2 * 65536}));
      EXPECT_EQ(pieces.bytes, bytes);
    }
    EXPECT_EQ(convertersRead(), bytes) << firstAlone;
    os::dropReport();
  }
}

TEST_F(Win32Place, theConverterGetsTheHeldStatementInThePiecesItAsksFor) {
  const std::string bytes = numberedLines(140000);
  write(L"S.HTM", bytes);
  for (const int piece : {128, 65536, 65537}) {
    std::string draft;
    ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0);
    EXPECT_EQ(convertersRead(piece), bytes) << piece;
    os::dropReport();
  }
}

// The draft's bytes reach it a block at a time, the last at the
// converter's close, and are put in place whole.
TEST_F(Win32Place, theDraftIsWrittenInBlocksTheLastAtTheConvertersClose) {
  write(L"R.TXT", "old report\r\n");
  std::string draft;
  ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0);
  const os::FileAlias aliases[] = {{"REPORT.TXT", draft}};
  os::setFileAliases(aliases, 1);
  os::Handle handle = 0;
  ASSERT_EQ(os::createFile("REPORT.TXT", &handle), 0);
  const std::string bytes = numberedLines(150000);
  std::size_t written = 0;
  std::vector<std::uint64_t> sizes;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find('\n', at) + 1;
    int accepted = 0;
    ASSERT_EQ(os::writeFile(handle, reinterpret_cast<const std::uint8_t*>(bytes.data() + at),
                            static_cast<int>(end - at), &accepted),
              0);
    ASSERT_EQ(accepted, static_cast<int>(end - at));
    written += end - at;
    at = end;
    if (sizes.empty() || sizes.back() != os::draftSize()) {
      sizes.push_back(os::draftSize());
    }
  }
  ASSERT_EQ(written, bytes.size());
  // Two blocks went to the system, each as large as the lines that fit.
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0], 0u);
  EXPECT_GT(sizes[1], 65536u - 16);
  EXPECT_LE(sizes[1], 65536u);
  EXPECT_GT(sizes[2], 2 * (65536u - 16));
  EXPECT_LT(sizes[2], bytes.size());
  ASSERT_EQ(os::closeFile(handle), 0);
  os::setFileAliases(nullptr, 0);
  EXPECT_EQ(os::draftSize(), bytes.size());
  EXPECT_EQ(read(L"R.TXT"), "old report\r\n");
  ASSERT_EQ(os::placeReport(), 0);
  EXPECT_EQ(read(L"R.TXT"), bytes);
}

TEST_F(Win32Place, aStatementThatCouldNotBeHeldIsMissingForTheChecks) {
  ASSERT_TRUE(::DeleteFileW(L"S.HTM"));
  ASSERT_TRUE(::CreateDirectoryW(L"S.HTM", nullptr));
  std::string draft;
  ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0);
  EXPECT_EQ(os::heldStatementKind(), os::FileKind::missing);
  Pieces pieces;
  EXPECT_FALSE(os::readHeldStatement(takePiece, &pieces));
  EXPECT_TRUE(pieces.sizes.empty());
}

TEST_F(Win32Place, anEmptyHeldStatementHandsNoPiece) {
  write(L"S.HTM", "");
  std::string draft;
  ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0);
  EXPECT_EQ(os::heldStatementKind(), os::FileKind::regular);
  Pieces pieces;
  EXPECT_TRUE(os::readHeldStatement(takePiece, &pieces));
  EXPECT_TRUE(pieces.sizes.empty());
}

}  // namespace
