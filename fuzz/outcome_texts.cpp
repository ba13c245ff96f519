// SPDX-License-Identifier: MIT
#include "outcome_texts.h"

#include <iconv.h>

#include <cstdint>
#include <functional>

namespace tolvek::fuzz {
namespace {

// The UTF-8 sequence that begins at `at`, whole.
std::size_t sequenceLength(const std::string& utf8, std::size_t at) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return at + length <= utf8.size() ? length : utf8.size() - at;
}

// One character in `codeset`, or empty when the set has none.
std::string converted(iconv_t converter, const std::string& character) {
  char out[16];
  char* in = const_cast<char*>(character.data());
  std::size_t inLeft = character.size();
  char* at = out;
  std::size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // A count above 0 is a character replaced by one of iconv's choosing.
  if (iconv(converter, &in, &inLeft, &at, &outLeft) != 0 || inLeft != 0 ||
      iconv(converter, nullptr, nullptr, &at, &outLeft) != 0) {
    return {};
  }
  return std::string(out, static_cast<std::size_t>(at - out));
}

// The signs of the texts a set may lack, and what shows in their place.
const char* lookAlike(const std::string& character) {
  static const struct {
    const char* character;
    const char* plain;
  } lookAlikes[] = {{"\u2013", "-"},  {"\u2014", "-"},  {"\u00AB", "\""}, {"\u00BB", "\""},
                    {"\u201E", "\""}, {"\u201C", "\""}, {"\u201D", "\""}, {"\u2116", "No"}};
  for (const auto& entry : lookAlikes) {
    if (character == entry.character) {
      return entry.plain;
    }
  }
  return "?";
}

std::string shownIn(iconv_t toSet, iconv_t to1251, const std::string& utf8) {
  std::string shown;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = sequenceLength(utf8, at);
    const std::string character = utf8.substr(at, length);
    at += length;
    if (length == 1) {
      shown += character;
    } else if (converted(to1251, character).empty()) {
      shown += '?';
    } else {
      const std::string inSet = converted(toSet, character);
      shown += inSet.empty() ? std::string(lookAlike(character)) : inSet;
    }
  }
  return shown;
}

using Rest = std::function<bool(const std::string&)>;

bool startsWith(const std::string& text, const std::string& lead) {
  return text.compare(0, lead.size(), lead) == 0;
}

// `text` begins with `form` whose "%s" (if any) holds what `hole` takes,
// and `rest` takes what follows it.
bool filled(const std::string& text, const std::string& form, const Rest& hole, const Rest& rest) {
  const std::size_t mark = form.find("%s");
  if (mark == std::string::npos) {
    return startsWith(text, form) && rest(text.substr(form.size()));
  }
  const std::string before = form.substr(0, mark);
  const std::string after = form.substr(mark + 2);
  if (!startsWith(text, before)) {
    return false;
  }
  for (std::size_t end = before.size(); end + after.size() <= text.size(); ++end) {
    if (text.compare(end, after.size(), after) == 0 &&
        hole(text.substr(before.size(), end - before.size())) &&
        rest(text.substr(end + after.size()))) {
      return true;
    }
  }
  return false;
}

bool nothing(const std::string& text) {
  return text.empty();
}

// A name, a number or a refusal in a hole: anything on one line.
bool oneLine(const std::string& text) {
  return text.find('\n') == std::string::npos;
}

const std::string& textOf(const ShownTexts& shown, Message message) {
  return shown.texts[static_cast<std::size_t>(message)];
}

// One text of the catalogue, its hole holding anything on one line, then
// what `rest` takes.
bool someText(const ShownTexts& shown, const std::string& text, const Rest& rest) {
  for (int m = 0; m < static_cast<int>(Message::count); ++m) {
    if (static_cast<Message>(m) != Message::usage &&
        filled(text, textOf(shown, static_cast<Message>(m)), oneLine, rest)) {
      return true;
    }
  }
  return false;
}

// Texts of the catalogue joined by `joint`, then what `rest` takes.
bool joinedTexts(const ShownTexts& shown, const std::string& text, const std::string& joint,
                 const Rest& rest) {
  return someText(shown, text, [&](const std::string& left) {
    return rest(left) ||
           (startsWith(left, joint) && joinedTexts(shown, left.substr(joint.size()), joint, rest));
  });
}

}  // namespace

ShownTexts shownTexts(Language language, const std::string& codeset) {
  ShownTexts shown;
  shown.codeset = codeset;
  const iconv_t toSet = iconv_open(codeset.c_str(), "UTF-8");
  const iconv_t to1251 = iconv_open("CP1251", "UTF-8");
  const auto none = reinterpret_cast<iconv_t>(-1);
  for (int m = 0; m < static_cast<int>(Message::count); ++m) {
    const std::string text = catalogueText(static_cast<Message>(m), language);
    shown.texts.push_back(toSet == none || to1251 == none ? text : shownIn(toSet, to1251, text));
  }
  if (toSet != none) {
    iconv_close(toSet);
  }
  if (to1251 != none) {
    iconv_close(to1251);
  }
  return shown;
}

ReadOutcome readOutcome(const ShownTexts& shown, const std::string& text) {
  ReadOutcome read;
  const auto said = [&](Message message) { return text == textOf(shown, message); };
  // The end of a line after a conversion that was not done.
  bool kept = false;
  const Rest keptOrEnd = [&](const std::string& left) {
    kept = left == "; " + textOf(shown, Message::earlierReportKept);
    return left.empty() || kept;
  };
  int code = -1;
  // "N" or "N (WHAT)": what failed, its problem after ": ".
  const Rest codeAndWhat = [&](const std::string& hole) {
    std::size_t digits = 0;
    while (digits < hole.size() && hole[digits] >= '0' && hole[digits] <= '9') {
      ++digits;
    }
    if (digits == 0 || digits > 3) {
      return false;
    }
    code = std::stoi(hole.substr(0, digits));
    const std::string what = hole.substr(digits);
    return what.empty() || (startsWith(what, " (") && what.back() == ')' &&
                            joinedTexts(shown, what.substr(2, what.size() - 3), ": ", nothing));
  };
  const Rest noHead = [&](const std::string& hole) {
    return hole == textOf(shown, Message::noTelephoneHead);
  };
  const Rest reasons = [&](const std::string& hole) {
    return joinedTexts(shown, hole, "; ", nothing);
  };
  if (said(Message::done)) {
    read.said = Said::done;
  } else if (filled(text, textOf(shown, Message::refusedNumbers), oneLine,
                    [&](const std::string& left) {
                      return filled(left, textOf(shown, Message::refusedNumbersSheet), oneLine,
                                    keptOrEnd);
                    })) {
    read.said = Said::refused;
  } else if (filled(text, textOf(shown, Message::failedWithCode), codeAndWhat, keptOrEnd)) {
    read.said = Said::failed;
    read.code = code;
  } else if (filled(text, textOf(shown, Message::notConverted), noHead, keptOrEnd)) {
    read.said = Said::noTelephoneHead;
  } else if (filled(text, textOf(shown, Message::notConverted), reasons, keptOrEnd)) {
    read.said = Said::notConverted;
  } else if (said(Message::skippedNotAStatement)) {
    read.said = Said::skipped;
  } else if (said(Message::nameNotFound)) {
    read.said = Said::notFound;
  } else if (said(Message::nameTooLong)) {
    read.said = Said::nameTooLong;
  } else if (said(Message::folderUnlisted)) {
    read.said = Said::folderUnreadable;
  }
  read.earlierKept = kept;
  return read;
}

bool isCatalogueLine(const ShownTexts& shown, const std::string& line) {
  // A folder whose statements all lie below it is said in two texts.
  const auto below = [&](const std::string& left) {
    return filled(left, textOf(shown, Message::statementsBelow), oneLine, nothing);
  };
  return someText(shown, line + "\n", nothing) ||
         filled(line + "\n", textOf(shown, Message::noStatementsButBelow), oneLine, below);
}

bool saysStatementsBelow(const ShownTexts& shown, const std::string& line) {
  const auto below = [&](const std::string& left) {
    return filled(left, textOf(shown, Message::statementsBelow), oneLine, nothing);
  };
  return filled(line + "\n", textOf(shown, Message::noStatementsButBelow), oneLine, below);
}

bool refusesCommandLine(const ShownTexts& shown, const std::string& line) {
  for (const Message refusal :
       {Message::unknownOption, Message::optionNotAlone, Message::nothingNamed}) {
    if (filled(line + "\n", textOf(shown, refusal), oneLine, nothing)) {
      return true;
    }
  }
  return false;
}

}  // namespace tolvek::fuzz
