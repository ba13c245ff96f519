// SPDX-License-Identifier: MIT
// The user's character set on POSIX hosts: the codeset that the locale of
// the environment names (nl_langinfo(CODESET)), and the console's characters
// in it, through iconv(3) for every set but UTF-8.
#pragma once

#include <string>

#include "system/display_charset.h"

namespace tolvek::posix {

// The codeset of the LC_CTYPE locale that LC_ALL, LC_CTYPE and LANG name,
// as "UTF-8", "KOI8-R" or "ANSI_X3.4-1968" (the C locale's). A locale not
// installed here still names its codeset in its name ("ru_RU.KOI8-R"); a
// name without one leaves the C locale's.
std::string localeCodeset();

// The characters of `codeset`: each glyph converted by iconv, '?' where the
// set has none. False, with the ASCII form, when iconv does not know the set.
bool charsetFor(const std::string& codeset, DisplayCharset& charset);

// The user's character set (charsetFor of localeCodeset), learned once for
// the process (a test may have it learned again, posix_charset_testing.h):
// the display, the outcome lines and the web host's rows all show text in
// it.
const DisplayCharset& userCharset();

}  // namespace tolvek::posix
