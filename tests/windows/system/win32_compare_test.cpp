// SPDX-License-Identifier: MIT
// The statement mode's report on the Win32 backend compared with the one it
// replaces, through the real calls: a report whose bytes would not change
// is left as it is (the same file, its last-write time kept, no draft made);
// any difference, at the start, at the end or in length, puts a new file
// in its place.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/win32_files.h"
#include "system/file_alias.h"
#include "system/os.h"
#include "system/statement_host.h"
#include "system/win32/win32_guard.h"

namespace {

using namespace tolvek;

// The converter's lines from the first to the last, each its own write, as
// the converter writes them: `lines` lines of 40 bytes.
std::string reportLines(int lines) {
  std::string bytes;
  for (int line = 0; line < lines; ++line) {
    std::string text = "line " + std::to_string(line);
    text.resize(38, '.');
    bytes += text + "\r\n";
  }
  return bytes;
}

// A fresh folder under the temporary folder, the current one for the test.
class Win32Compare : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::enterScratchFolder(L"tolvek-compare-", &previous_);
    ASSERT_FALSE(folder_.empty());
    os::forgetInputs();
    write(L"S.HTM", "statement\r\n");
  }

  void TearDown() override {
    os::dropReport();
    os::letEndingsCome();
    os::setFileAliases(nullptr, 0);
    ::SetCurrentDirectoryW(previous_.c_str());
    testing_support::removeAll(folder_);
  }

  static void write(const wchar_t* name, const std::string& bytes) {
    const HANDLE file = ::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
    // A last-write time long past, so that any write since shows.
    const FILETIME past = {0x12345678u, 0x01d00000u};
    ASSERT_TRUE(::SetFileTime(file, nullptr, nullptr, &past));
    ::CloseHandle(file);
  }

  static std::string read(const wchar_t* name) { return testing_support::readFile(name); }

  // The file's identity and times, through a handle that reads no data.
  static BY_HANDLE_FILE_INFORMATION seen(const wchar_t* name) {
    BY_HANDLE_FILE_INFORMATION info = {};
    const HANDLE look =
        ::CreateFileW(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    EXPECT_NE(look, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(::GetFileInformationByHandle(look, &info));
    ::CloseHandle(look);
    return info;
  }

  // Every name in the folder, hidden ones included, in order.
  static std::vector<std::wstring> namesInFolder() {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW(L"*", &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") {
          found.push_back(name);
        }
      } while (::FindNextFileW(search, &entry));
      ::FindClose(search);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // The converter's create of the draft through the alias, its writes line
  // by line, its close.
  static void convertInLines(const std::string& draft, const std::string& bytes) {
    const os::FileAlias aliases[] = {{"REPORT.TXT", draft}};
    os::setFileAliases(aliases, 1);
    os::Handle handle = 0;
    ASSERT_EQ(os::createFile("REPORT.TXT", &handle), 0);
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
      int accepted = 0;
      ASSERT_EQ(os::writeFile(handle, reinterpret_cast<const std::uint8_t*>(bytes.data() + at),
                              static_cast<int>(end - at), &accepted),
                0);
      ASSERT_EQ(accepted, static_cast<int>(end - at));
      at = end;
    }
    ASSERT_EQ(os::closeFile(handle), 0);
    os::setFileAliases(nullptr, 0);
  }

  std::wstring previous_;
  std::wstring folder_;
};

TEST_F(Win32Compare, aReportIsReplacedOnlyWhereItsBytesDiffer) {
  const std::string small = "today's report\r\n";
  const std::string large = reportLines(4000);  // some 160,000 bytes, three blocks
  struct Case {
    const char* what;
    std::string old;
    std::string now;
    bool kept;
  };
  const Case cases[] = {
      {"the same bytes", small, small, true},
      {"the same bytes over blocks", large, large, true},
      {"both empty", "", "", true},
      {"one byte differs at the start", "T" + small.substr(1), small, false},
      {"one byte differs at the end", small.substr(0, small.size() - 1) + "\r", small, false},
      {"one byte differs in the last block", large.substr(0, large.size() - 3) + "X\r\n", large,
       false},
      {"one byte differs in the first block", "X" + large.substr(1), large, false},
      {"the old one longer", small + "more\r\n", small, false},
      {"the old one longer by a byte over blocks", large + "\n", large, false},
      {"the old one shorter", small.substr(0, 5), small, false},
      {"the old one empty", "", small, false},
      {"the new one empty", small, "", false},
  };
  for (const Case& c : cases) {
    write(L"R.TXT", c.old);
    const BY_HANDLE_FILE_INFORMATION before = seen(L"R.TXT");
    std::string draft;
    ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0) << c.what;
    convertInLines(draft, c.now);
    EXPECT_EQ(os::draftSize(), c.now.size()) << c.what;
    ASSERT_EQ(os::placeReport(), 0) << c.what;
    os::letEndingsCome();
    EXPECT_EQ(read(L"R.TXT"), c.now) << c.what;
    EXPECT_EQ(namesInFolder(), (std::vector<std::wstring>{L"R.TXT", L"S.HTM"})) << c.what;
    const BY_HANDLE_FILE_INFORMATION after = seen(L"R.TXT");
    const bool sameFile = after.nFileIndexHigh == before.nFileIndexHigh &&
                          after.nFileIndexLow == before.nFileIndexLow;
    const bool sameTime =
        after.ftLastWriteTime.dwLowDateTime == before.ftLastWriteTime.dwLowDateTime &&
        after.ftLastWriteTime.dwHighDateTime == before.ftLastWriteTime.dwHighDateTime;
    EXPECT_EQ(sameFile, c.kept) << c.what;
    EXPECT_EQ(sameTime, c.kept) << c.what;
    EXPECT_EQ(after.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u) << c.what;
  }
}

// A report left as it is stays free for a run from the settings file.
TEST_F(Win32Compare, anUnchangedReportIsLetGo) {
  write(L"R.TXT", "today's report\r\n");
  std::string draft;
  ASSERT_EQ(os::holdReport("S.HTM", "R.TXT", &draft), 0);
  convertInLines(draft, "today's report\r\n");
  ASSERT_EQ(os::placeReport(), 0);
  os::letEndingsCome();
  os::Handle handle = 0;
  ASSERT_EQ(os::createFile("R.TXT", &handle), 0);
  EXPECT_EQ(os::closeFile(handle), 0);
}

}  // namespace
