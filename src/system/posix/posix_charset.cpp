// SPDX-License-Identifier: MIT
#include "system/posix/posix_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>

#include "system/display_glyphs.h"
#include "system/posix/posix_charset_testing.h"

namespace tolvek::posix {

namespace {

constexpr char cLocaleCodeset[] = "ANSI_X3.4-1968";

std::string lowered(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

bool namesUtf8(const std::string& name) {
  const std::string low = lowered(name);
  return low == "utf-8" || low == "utf8";
}

// "language_TERRITORY.codeset@modifier": the codeset part, if any.
std::string codesetOfName(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) {
    return cLocaleCodeset;
  }
  const std::size_t at = name.find('@', dot);
  const std::string codeset = name.substr(dot + 1, at == std::string::npos ? at : at - dot - 1);
  return codeset.empty() ? cLocaleCodeset : codeset;
}

}  // namespace

std::string localeCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    const std::string found = codeset != nullptr && codeset[0] != '\0' ? codeset : cLocaleCodeset;
    std::setlocale(LC_CTYPE, saved.c_str());
    return found;
  }
  // Not installed here; the terminal may well be set to it all the same.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') {
      return codesetOfName(value);
    }
  }
  return cLocaleCodeset;
}

bool charsetFor(const std::string& codeset, DisplayCharset& charset) {
  if (namesUtf8(codeset)) {
    utf8Charset(charset);
    return true;
  }
  iconv_t converter = iconv_open(codeset.c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    asciiCharset(charset);
    return false;
  }
  for (int byte = 0; byte < 256; ++byte) {
    char glyph[3];
    char out[sizeof charset.characters[0].bytes];
    char* in = glyph;
    std::size_t inLeft =
        static_cast<std::size_t>(encodeUtf8(displayGlyph(static_cast<std::uint8_t>(byte)), glyph));
    char* at = out;
    std::size_t outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // The second call ends a shift state, so that every character stands on
    // its own wherever it is drawn. A count above 0 is a character the set
    // has not, which some C libraries (musl) replace by one of their own
    // choosing instead of failing.
    const bool converted = iconv(converter, &in, &inLeft, &at, &outLeft) == 0 && inLeft == 0 &&
                           iconv(converter, nullptr, nullptr, &at, &outLeft) == 0;
    if (converted) {
      setDisplayCharacter(charset, static_cast<std::uint8_t>(byte), out,
                          static_cast<int>(at - out));
    } else {
      setDisplayCharacter(charset, static_cast<std::uint8_t>(byte), "?", 1);
    }
  }
  iconv_close(converter);
  return true;
}

namespace {

bool charsetKnown = false;

}  // namespace

const DisplayCharset& userCharset() {
  static DisplayCharset charset;
  if (!charsetKnown) {
    charsetFor(localeCodeset(), charset);
    charsetKnown = true;
  }
  return charset;
}

void learnUserCharsetAgain() {
  charsetKnown = false;
}

}  // namespace tolvek::posix
