// SPDX-License-Identifier: MIT
// The Win32 backend through its real calls, under Wine or on Windows:
// opening, creating, reading in blocks, writing, names in Windows-1251,
// critical errors, and the display without a console. The error table alone
// is tested with the unit tests (tests/unit/system/win32_errors_test.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/strict_mode.h"
#include "system/error_table.h"
#include "system/os.h"
#include "system/statement_host.h"
#include "system/win32/win32_guard.h"

namespace {

using namespace tolvek;

// A fresh folder under the temporary folder, made the current folder for the
// test and removed afterwards.
class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
    ::GetCurrentDirectoryW(MAX_PATH, previous_);
    folder_ = std::wstring(temp) + L"tolvek-win32-" + std::to_wstring(::GetCurrentProcessId()) +
              L"-" + std::to_wstring(::GetTickCount());
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
    ASSERT_TRUE(::SetCurrentDirectoryW(folder_.c_str()));
    // The files of an earlier case, read as inputs, are no inputs of this one.
    os::forgetInputs();
  }

  void TearDown() override {
    ::SetCurrentDirectoryW(previous_);
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring path = folder_ + L"\\" + found.cFileName;
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          ::RemoveDirectoryW(path.c_str());
        } else {
          ::DeleteFileW(path.c_str());
        }
      } while (::FindNextFileW(search, &found));
      ::FindClose(search);
    }
    ::RemoveDirectoryW(folder_.c_str());
  }

  static void put(const char* name, const std::string& content) {
    os::Handle handle = 0;
    ASSERT_EQ(os::createFile(name, &handle), 0);
    int accepted = 0;
    ASSERT_EQ(os::writeFile(handle, reinterpret_cast<const std::uint8_t*>(content.data()),
                            static_cast<int>(content.size()), &accepted),
              0);
    ASSERT_EQ(accepted, static_cast<int>(content.size()));
    ASSERT_EQ(os::closeFile(handle), 0);
  }

  static std::string contentOf(const char* name) {
    os::Handle handle = 0;
    EXPECT_EQ(os::openFile(name, &handle), 0);
    std::string all;
    std::uint8_t block[128];
    int delivered = 0;
    do {
      EXPECT_EQ(os::readFile(handle, block, 128, &delivered), 0);
      all.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(delivered));
    } while (delivered == 128);
    EXPECT_EQ(os::closeFile(handle), 0);
    return all;
  }

  wchar_t previous_[MAX_PATH] = {};
  std::wstring folder_;
};

TEST_F(Win32Files, openingRefusals) {
  ::CreateDirectoryW(L"SUB", nullptr);
  struct Case {
    const char* name;
    int dosError;
  };
  const Case cases[] = {
      {"MISSING.HTM", dos::fileNotFound},
      {"NOWHERE\\S.HTM", dos::pathNotFound},
      {"NOWHERE/S.HTM", dos::pathNotFound},
      {"S.HTM\nR.TXT\n", dos::fileNotFound},    // bytes no Windows name may hold
      {"NO\nWHERE\\S.HTM", dos::pathNotFound},  // ... in the folder part
      {"SUB", dos::accessDenied},               // a folder is no file to read
  };
  for (const Case& c : cases) {
    os::Handle handle = 0;
    EXPECT_EQ(os::openFile(c.name, &handle), c.dosError) << c.name;
  }
}

TEST_F(Win32Files, readsInBlocksWithAShortLastOne) {
  const std::string content(300, 'x');
  put("S.HTM", content);
  os::Handle handle = 0;
  ASSERT_EQ(os::openFile("s.htm", &handle), 0);  // Windows ignores letter case
  std::uint8_t block[128];
  std::vector<int> counts;
  int delivered = 0;
  do {
    ASSERT_EQ(os::readFile(handle, block, 128, &delivered), 0);
    counts.push_back(delivered);
  } while (delivered == 128);
  EXPECT_EQ(counts, (std::vector<int>{128, 128, 44}));
  ASSERT_EQ(os::readFile(handle, block, 128, &delivered), 0);
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(os::closeFile(handle), 0);
}

TEST_F(Win32Files, createEmptiesAnExistingFile) {
  put("R.TXT", "yesterday's report");
  os::Handle handle = 0;
  ASSERT_EQ(os::createFile("R.TXT", &handle), 0);
  ASSERT_EQ(os::closeFile(handle), 0);
  EXPECT_EQ(contentOf("R.TXT"), "");
}

TEST_F(Win32Files, createRefusesReadOnlyFilesAndFoldersAndKeepsThem) {
  put("R.TXT", "keep me");
  ASSERT_TRUE(::SetFileAttributesW(L"R.TXT", FILE_ATTRIBUTE_READONLY));
  ::CreateDirectoryW(L"SUB", nullptr);
  os::Handle handle = 0;
  EXPECT_EQ(os::createFile("R.TXT", &handle), dos::accessDenied);
  EXPECT_EQ(os::createFile("SUB", &handle), dos::accessDenied);
  EXPECT_EQ(os::createFile("NOWHERE\\R.TXT", &handle), dos::pathNotFound);
  EXPECT_EQ(contentOf("R.TXT"), "keep me");
}

TEST_F(Win32Files, namesWindowsKeepsForDevicesAreNeverOpened) {
  for (const char* name : {"NUL.TXT", "aux.txt", "COM1.TXT", "lpt2.htm", "CON", "conout$.txt",
                           "NUL .TXT", "sub\\prn.txt"}) {
    os::Handle handle = 4321;
    EXPECT_EQ(os::createFile(name, &handle), dos::accessDenied) << name;
    EXPECT_EQ(os::openFile(name, &handle), dos::accessDenied) << name;
    EXPECT_EQ(handle, 4321) << name;
  }
  // Nothing was made in their place.
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(L"*", &found);
  int entries = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      entries += name != L"." && name != L".." ? 1 : 0;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  EXPECT_EQ(entries, 0);
  // Names are Windows-1251: B9h is the numero sign there, not the
  // superscript one of COM\u00B9, so this is an ordinary file.
  put("COM\xB9.TXT", "a file");
  EXPECT_EQ(contentOf("COM\xB9.TXT"), "a file");
}

TEST_F(Win32Files, theHandlesShareAnInputForReadingAndTheReportWithNoOne) {
  put("INPUT.TXT", "input");
  put("REPORT.TXT", "old report");
  os::Handle input = 0;
  os::Handle report = 0;
  ASSERT_EQ(os::openFile("INPUT.TXT", &input), 0);
  ASSERT_EQ(os::createFile("REPORT.TXT", &report), 0);
  // Another program, as another run opens them.
  struct Case {
    const wchar_t* name;
    DWORD access;
    DWORD sharing;
    bool opens;
  };
  const Case cases[] = {
      {L"INPUT.TXT", GENERIC_READ, FILE_SHARE_READ, true},
      {L"INPUT.TXT", GENERIC_WRITE, FILE_SHARE_READ, false},
      {L"REPORT.TXT", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {L"REPORT.TXT", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
  };
  for (const Case& c : cases) {
    const HANDLE other = ::CreateFileW(c.name, c.access, c.sharing, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(other != INVALID_HANDLE_VALUE, c.opens) << static_cast<const void*>(c.name);
    if (other != INVALID_HANDLE_VALUE) {
      ::CloseHandle(other);
    } else {
      EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
  }
  EXPECT_EQ(os::closeFile(input), 0);
  EXPECT_EQ(os::closeFile(report), 0);
  EXPECT_EQ(contentOf("INPUT.TXT"), "input");
  EXPECT_EQ(contentOf("REPORT.TXT"), "");
}

// A file's count of names is told only of a name that is the file's own,
// spelled as the file spells it: another spelling, a second name or a link
// may be another statement's too, for the report guard to look at. The
// long name of a path is the system's, whichever name was looked at last.
TEST_F(Win32Files, aFilesCountOfNamesIsToldOfItsOwnNameAlone) {
  put("Alone.txt", "alone");
  put("Report.txt", "report");
  ASSERT_TRUE(::CreateHardLinkW(L"Second.txt", L"Report.txt", nullptr));
  const struct {
    const char* name;
    bool oneName;  // told as a file of one name
  } cases[] = {
      {"Alone.txt", true},   {"ALONE.TXT", false},   {"Report.txt", false},
      {"Second.txt", false}, {"Missing.txt", false}, {".\\Alone.txt", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const os::PathFacts facts = os::pathFacts(c.name);
    EXPECT_EQ(facts.links == 1, c.oneName);
    const std::wstring wide(c.name, c.name + std::string(c.name).size());
    wchar_t full[MAX_PATH] = {};
    const DWORD length = ::GetLongPathNameW(wide.c_str(), full, MAX_PATH);
    const std::wstring system = length == 0 ? wide : std::wstring(full, length);
    const std::wstring lastPart = system.substr(system.find_last_of(L"\\") + 1);
    const std::string name(c.name);
    const std::string expected =
        name.substr(0, name.find_last_of('\\') + 1) + std::string(lastPart.begin(), lastPart.end());
    EXPECT_EQ(os::longPathOf(c.name), expected);
  }
}

TEST_F(Win32Files, namesAreWindows1251) {
  // "ОТЧЁТ.TXT" in Windows-1251 bytes must be the file the wide name spells.
  put("\xCE\xD2\xD7\xA8\xD2.TXT", "x");
  EXPECT_NE(::GetFileAttributesW(L"\x041E\x0422\x0427\x0401\x0422.TXT"), INVALID_FILE_ATTRIBUTES);
}

std::vector<int> hookKinds;
void recordKind(int kind) {
  hookKinds.push_back(kind);
}

TEST_F(Win32Files, criticalErrorsReachTheHookAndAskNothing) {
  hookKinds.clear();
  os::setDeviceFailureHook(&recordKind);
  // Windows is told to fail at once instead of asking about the drive.
  EXPECT_NE(::GetErrorMode() & SEM_FAILCRITICALERRORS, 0u);

  // Another program holds the file with no sharing: error 32, kind 13.
  put("HELD.HTM", "x");
  const HANDLE held =
      ::CreateFileW(L"HELD.HTM", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  os::Handle handle = 0;
  EXPECT_NE(os::openFile("HELD.HTM", &handle), 0);
  ::CloseHandle(held);

  os::setDeviceFailureHook(nullptr);
  EXPECT_EQ(hookKinds, (std::vector<int>{13}));
}

TEST(Win32Write, aFullDiskIsAShortWriteNotAnError) {
  // /dev/full is a disk that is always full, and Wine reports it as such.
  // It is named by Wine's own name for a host path, which needs no drive
  // letter mapped to the host's root (a prefix may have none), and opened
  // here rather than through createFile: the write is under test, not the
  // report's creation, whose checks of the name, the attributes and the
  // file's identity (of which a character device gives Wine only part) are
  // free to refuse a device. The backend's handle is the system's.
  const HANDLE device =
      ::CreateFileW(L"\\\\?\\unix\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    const std::string why =
        "no always-full device here (\\\\?\\unix\\dev\\full, only under Wine): error " +
        std::to_string(error);
    if (fixtures::strictMode()) {
      FAIL() << why << "; under CI the full-disk check must run";
    }
    GTEST_SKIP() << why;
  }
  const os::Handle handle = reinterpret_cast<os::Handle>(device);
  const std::uint8_t bytes[10] = {};
  int accepted = -1;
  EXPECT_EQ(os::writeFile(handle, bytes, 10, &accepted), 0);
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(os::closeFile(handle), 0);
}

TEST(Win32Display, noConsoleMeansNoDisplay) {
  ::FreeConsole();
  int columns = 0;
  EXPECT_FALSE(os::displayOpen(&columns));
}

TEST(Win32Version, isNewEnoughToRun) {
  EXPECT_GE(os::majorVersion(), 5);
}

TEST(Win32Memory, theStartRequestIsGranted) {
  EXPECT_TRUE(os::memoryAvailable(256 * 1024));
}

}  // namespace
