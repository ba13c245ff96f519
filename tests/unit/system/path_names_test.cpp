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
      {"jan\\a.htm", windows ? "a.htm" : "jan\\a.htm", windows ? "jan\\" : "."},
      {"C:a.htm", windows ? "a.htm" : "C:a.htm", windows ? "C:" : "."},
      // Only a drive at the start ends a name; a later colon is a byte of it.
      {"x:y:a.htm", windows ? "y:a.htm" : "x:y:a.htm", windows ? "x:" : "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(baseName(c.path), c.base);
    EXPECT_EQ(folderOf(c.path), c.folder);
    EXPECT_EQ(c.path.substr(0, nameStart(c.path)) + baseName(c.path), c.path);
  }
  EXPECT_EQ(joined("jan", "a.htm"), std::string("jan") + pathSeparator() + "a.htm");
  EXPECT_EQ(joined("jan/", "a.htm"), "jan/a.htm");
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
