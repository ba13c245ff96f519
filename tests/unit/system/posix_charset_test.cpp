// SPDX-License-Identifier: MIT
#include "system/posix/posix_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/charset_shown.h"
#include "system/display_charset.h"
#include "system/posix/posix_charset_testing.h"

namespace tolvek {

namespace {

// Checks how the POSIX side chooses the display's character set. localeCodeset takes a codeset
// name from the environment, and charsetFor fills a DisplayCharset for such a name. The
// environment belongs to the whole process, so the locale tests save it first and restore it
// afterwards.
TEST(ScreenCharset, otherSetsComeThroughIconv) {
  struct Case {
    const char* codeset;
    std::string bytes;  // Windows-1251
    std::string shown;  // in the codeset
  };
  const Case cases[] = {
      // "НОМЕРА ё №": KOI8-R has no №.
      {"KOI8-R", "\xCD\xCE\xCC\xC5\xD0\xC0 \xB8 \xB9", "\xEE\xEF\xED\xE5\xF2\xE1 \xA3 ?"},
      {"CP866", "\xCD\xCE\xCC\xC5\xD0\xC0 \xB8 \xB9", "\x8D\x8E\x8C\x85\x90\x80 \xF1 \xFC"},
      {"ISO-8859-5", "\xCD\xCE\xCC\xC5\xD0\xC0 \xB8 \xB9", "\xBD\xBE\xBC\xB5\xC0\xB0 \xF1 \xF0"},
      {"CP1251", "\xCD\xCE\xCC\xC5\xD0\xC0 \xB8 \xB9", "\xCD\xCE\xCC\xC5\xD0\xC0 \xB8 \xB9"},
      // The C locale's; the PC pictures of control bytes are in none of these.
      {"ANSI_X3.4-1968", std::string("\xCD\xCE \x01\x7F\x00.", 7), "?? ?? ."},
      {"KOI8-R", "\x01\x7F", "??"},
      {"UTF-8", "\xCD", "\xD0\x9D"},
      {"utf8", "\xCD", "\xD0\x9D"},
  };
  for (const Case& c : cases) {
    DisplayCharset charset;
    // A character that the set lacks does not make the call fail; it shows as a question mark.
    EXPECT_TRUE(posix::charsetFor(c.codeset, charset)) << c.codeset;
    EXPECT_EQ(shown(charset, c.bytes), c.shown) << c.codeset;
  }
  DisplayCharset unknown;
  EXPECT_FALSE(posix::charsetFor("NO-SUCH-SET", unknown));
  // Even when the set is unknown the table is usable and shows ASCII. The literal is in two parts
  // because the "a" would otherwise be read as another digit of the hex escape.
  EXPECT_EQ(shown(unknown,
                  "\xCD"
                  "a"),
            "?a");
}

// Sets LC_ALL, LC_CTYPE and LANG for one test and puts them back after.
class ScreenLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : names) {
      const char* value = ::getenv(name);
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(names); ++i) {
      set(names[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // The tests after it see the set of the locale they started with.
    posix::learnUserCharsetAgain();
  }
  static void set(const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  static constexpr const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};

 private:
  // One entry for each of names, in the same order, since TearDown pairs them by index.
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(ScreenLocale, theCodesetIsTheOneTheLocaleNames) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    const char* codeset;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "ANSI_X3.4-1968"},
      {"C", nullptr, "C.UTF-8", "ANSI_X3.4-1968"},
      {"POSIX", nullptr, nullptr, "ANSI_X3.4-1968"},
      {nullptr, nullptr, "C.UTF-8", "UTF-8"},
      {nullptr, "C.UTF-8", "C", "UTF-8"},
      // Not installed here: the name still tells.
      {"xx_XX.KOI8-R", nullptr, nullptr, "KOI8-R"},
      {"xx_XX.UTF-8@euro", nullptr, nullptr, "UTF-8"},
      {"xx_XX", nullptr, nullptr, "ANSI_X3.4-1968"},
  };
  for (const Case& c : cases) {
    set("LC_ALL", c.all);
    set("LC_CTYPE", c.ctype);
    set("LANG", c.lang);
    EXPECT_EQ(posix::localeCodeset(), c.codeset)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

// Once for the process, as every display, outcome line and row shows it;
// a test that changes the locale between runs has it learned again.
TEST_F(ScreenLocale, theUserSetIsLearnedOnceUntilATestAsksAgain) {
  const auto capitalA = [] { return shown(posix::userCharset(), "\xC0"); };
  set("LC_ALL", "C");
  posix::learnUserCharsetAgain();
  EXPECT_EQ(capitalA(), "?");
  set("LC_ALL", "xx_XX.KOI8-R");
  EXPECT_EQ(capitalA(), "?");
  posix::learnUserCharsetAgain();
  EXPECT_EQ(capitalA(), "\xE1");
  set("LC_ALL", "xx_XX.IBM866");
  posix::learnUserCharsetAgain();
  EXPECT_EQ(capitalA(), "\x80");
}

}  // namespace

}  // namespace tolvek
