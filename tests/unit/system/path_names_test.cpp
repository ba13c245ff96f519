// SPDX-License-Identifier: MIT
// The parts of a path by the host's separators, and the ASCII-only
// letter-case rule of names.
#include "system/path_names.h"

#include <gtest/gtest.h>

#include <string>

#include "system/statement_host.h"

namespace tolvek::os {
namespace {

TEST(PathNames, thePartsOfAPath) {
  const bool windows = pathSeparator() == '\\';
  const struct {
    std::string path;
    std::string base;
    std::string folder;
  } cases[] = {
      {"a.htm", "a.htm", "."},
      {"jan/a.htm", "a.htm", "jan/"},
      {"/work/jan/a.htm", "a.htm", "/work/jan/"},
      {"jan/", "", "jan/"},
      {"jan//", "", "jan//"},
      {"..", "..", "."},
      {"jan/..", "..", "jan/"},
      {"jan\\a.htm", windows ? "a.htm" : "jan\\a.htm", windows ? "jan\\" : "."},
      {"C:a.htm", windows ? "a.htm" : "C:a.htm", windows ? "C:" : "."},
      {"C:", windows ? "" : "C:", windows ? "C:" : "."},
      {"C:\\a.htm", windows ? "a.htm" : "C:\\a.htm", windows ? "C:\\" : "."},
      // Only a drive at the start ends a name; a later colon is a byte of it.
      {"x:y:a.htm", windows ? "y:a.htm" : "x:y:a.htm", windows ? "x:" : "."},
      // A root first: the colon after it is no drive's.
      {"/:a.htm", ":a.htm", "/"},
      {"\\\\server\\share\\a.htm", windows ? "a.htm" : "\\\\server\\share\\a.htm",
       windows ? "\\\\server\\share\\" : "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(baseName(c.path), c.base);
    EXPECT_EQ(folderOf(c.path), c.folder);
    EXPECT_EQ(c.path.substr(0, nameStart(c.path)) + baseName(c.path), c.path);
    // A path's own folder and name lead back to it.
    if (nameStart(c.path) > 0) {
      EXPECT_EQ(joined(folderOf(c.path), baseName(c.path)), c.path);
    }
  }
}

TEST(PathNames, aNameJoinedToItsFolder) {
  const bool windows = pathSeparator() == '\\';
  const struct {
    std::string folder;
    std::string joined;  // with "a.htm"
  } cases[] = {
      {"jan", windows ? "jan\\a.htm" : "jan/a.htm"},
      {"jan/", "jan/a.htm"},
      {"jan\\", windows ? "jan\\a.htm" : "jan\\/a.htm"},
      // The current folder: the name alone, never one at the root.
      {"", "a.htm"},
      {".", windows ? ".\\a.htm" : "./a.htm"},
      // A bare drive is its current folder, which cmd's `cd /d C:\sub` sets;
      // "C:\" is its root.
      {"C:", windows ? "C:a.htm" : "C:/a.htm"},
      {"c:", windows ? "c:a.htm" : "c:/a.htm"},
      {"C:\\", windows ? "C:\\a.htm" : "C:\\/a.htm"},
      {"x:y:", windows ? "x:y:\\a.htm" : "x:y:/a.htm"},
      {"\\\\server\\share", windows ? "\\\\server\\share\\a.htm" : "\\\\server\\share/a.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(joined(c.folder, "a.htm"), c.joined);
  }
}

TEST(PathNames, onlyAsciiLettersMatchInEitherCase) {
  EXPECT_TRUE(sameIgnoringAsciiCase("Tolvek_M.INI", "tolvek_m.ini"));
  EXPECT_FALSE(sameIgnoringAsciiCase("tolvek_m.ini ", "tolvek_m.ini"));
  // Windows-1251 capital and small A: not letters of this rule.
  EXPECT_FALSE(sameIgnoringAsciiCase("\xC0.htm", "\xE0.htm"));
  EXPECT_FALSE(sameIgnoringAsciiCase("@", "`"));  // 40h and 60h differ by the case bit
  EXPECT_TRUE(endsWithIgnoringAsciiCase("March.HTM", ".htm"));
  EXPECT_FALSE(endsWithIgnoringAsciiCase("page.html", ".htm"));
  EXPECT_FALSE(endsWithIgnoringAsciiCase("htm", ".htm"));
}

}  // namespace
}  // namespace tolvek::os
