// SPDX-License-Identifier: MIT
// The catalogue of the statement mode's texts: every message in both
// languages, alike in what is put into it and how it ends, and one word for
// the statements in each.
#include "statement_mode/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvek {
namespace {

bool endsWithNewline(const std::string& text) {
  return !text.empty() && text.back() == '\n';
}

int insertions(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) {
    ++count;
  }
  return count;
}

TEST(MessageCatalogue, everyMessageHasBothLanguagesWithTheSameInsertions) {
  for (int i = 0; i < static_cast<int>(Message::count); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    const std::string english = catalogueText(static_cast<Message>(i), Language::english);
    const std::string russian = catalogueText(static_cast<Message>(i), Language::russian);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(russian.empty());
    EXPECT_NE(english, russian);
    EXPECT_EQ(insertions(english), insertions(russian));
    // Russian words, in letters Windows-1251 has: it is how they are shown.
    EXPECT_NE(russian.find("\xD0"), std::string::npos) << russian;
    EXPECT_EQ(windows1251Of(russian).find('?'), std::string::npos) << russian;
    for (const char c : english) {
      EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << english;
    }
    EXPECT_LE(insertions(english), 1) << english;
    EXPECT_EQ(endsWithNewline(english), endsWithNewline(russian)) << english;
  }
}

// A clerk meets one word for what they convert: "statement", «выписка»; the
// page and the program say it alike.
TEST(Messages, oneTermForTheStatements) {
  const char* otherEnglish[] = {"bill", "invoice", "document", "page of calls"};
  const char* otherRussian[] = {
      "выписки телефонных разговоров", "счёт", "квитанц", "документ", "Вызов:", "готово", "затёр"};
  for (int i = 0; i < static_cast<int>(Message::count); ++i) {
    const auto message = static_cast<Message>(i);
    const std::string english = catalogueText(message, Language::english);
    const std::string russian = catalogueText(message, Language::russian);
    for (const char* word : otherEnglish) {
      EXPECT_EQ(english.find(word), std::string::npos) << word << " in: " << english;
    }
    for (const char* word : otherRussian) {
      EXPECT_EQ(russian.find(word), std::string::npos) << word << " in: " << russian;
    }
  }
  const std::string usage = catalogueText(Message::usage, Language::russian);
  EXPECT_NE(usage.find("телефонные выписки"), std::string::npos);
  EXPECT_NE(usage.find("—"), std::string::npos) << "a real dash, not a hyphen";
}

}  // namespace
}  // namespace tolvek
