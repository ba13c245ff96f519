// SPDX-License-Identifier: MIT
// UTF-16 names as UTF-8 and back: every name, an unpaired surrogate too,
// comes back as it was; bytes that are no UTF-8 become U+FFFD.
#include "system/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvek {
namespace {

TEST(WideText, everyNameComesBackAsItWas) {
  const std::wstring names[] = {
      L"plain.htm",
      L"\u0418\u0432\u0430\u043D\u043E\u0432.htm",  // Иванов.htm
      L"\u0421\u0447\u0451\u0442 \u21165 \u00AB\u043C\u0430\u0440\u0442\u00BB.htm",
      L"p%OS%q.htm",
      L"u!v!w.htm",
      std::wstring(L"a") + static_cast<wchar_t>(0xD83D) + static_cast<wchar_t>(0xDE00) + L".htm",
      std::wstring(L"lone") + static_cast<wchar_t>(0xD800) + L".htm",
      std::wstring(L"low") + static_cast<wchar_t>(0xDC00),
  };
  for (const std::wstring& name : names) {
    EXPECT_EQ(wideOfUtf8(utf8OfWide(name)), name);
  }
  EXPECT_EQ(utf8OfWide(L"\u0418.htm"), "\xD0\x98.htm");
  // A pair is one character of four bytes.
  EXPECT_EQ(
      utf8OfWide(std::wstring(1, static_cast<wchar_t>(0xD83D)) + static_cast<wchar_t>(0xDE00)),
      "\xF0\x9F\x98\x80");
}

TEST(WideText, bytesThatAreNoUtf8BecomeReplacementCharacters) {
  const struct {
    std::string bytes;
    std::wstring wide;
  } cases[] = {
      {"\xFF", L"\uFFFD"},
      {"a\xC0\xAF", L"a\uFFFD\uFFFD"},                    // an overlong slash
      {"\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},            // overlong
      {"\xD0", L"\uFFFD"},                                // cut short
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wideOfUtf8(c.bytes), c.wide);
  }
}

}  // namespace
}  // namespace tolvek
