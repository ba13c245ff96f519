// SPDX-License-Identifier: MIT
// The page header step: the four header lines, byte for byte and column by
// column, and the refusal when the call sheet names another telephone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_testing.h"
#include "fake/fake_run.h"
#include "support/fixtures.h"

namespace tolvek {

namespace {

const std::string& phone = fixtures::phoneMarker;
const std::string& title = fixtures::titleMarker;
const std::string& info = fixtures::infoMarker;
const std::string& balance = fixtures::balanceMarker;
const std::string& mismatch = fixtures::mismatchMessage;

const std::string callLine =
    "05.03.2026 07:55:21  3452412755  G   AB      305          6     0.00  2.70      2.70 Tobolsk";
const std::string callReport =
    "    05.03.2026 07:55:21 3452412755        GAB     305        6       0.00     2.70        "
    "2.70";

struct Outcome {
  int status;
  std::vector<std::string> report;
  std::string standardError;
};

// Converts the statement made of `lines` and splits the report at CR LF.
Outcome convert(const std::vector<std::string>& lines) {
  fake::resetWorld();
  fake::putFile("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  fake::putFile("s.htm", fixtures::crlfLines(lines));
  Outcome run{fake::runWholeConverter(), {}, {}};
  const std::string report = fake::fileContent("R.TXT");
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "report does not end in CR LF";
    if (end == std::string::npos) {
      break;
    }
    run.report.push_back(report.substr(at, end - at));
    at = end + 2;
  }
  run.standardError = fake::stringOf(fake::world().standardError);
  return run;
}

std::string screenRow(int row) {
  const Screen& screen = consoleScreen();
  std::string text;
  for (int column = 1; column <= screen.columns; ++column) {
    text += static_cast<char>(screenCell(screen, row, column));
  }
  return text;
}

// The head's phone block at lines 2 to 6, filler up to line 39, then the
// title at line 40 (out of the head, before the copied lines) and one call.
std::vector<std::string> headThenTitle(const std::string& headLine, const std::string& titleLine,
                                       const std::string& line7 = "") {
  std::vector<std::string> lines = {"head", headLine, "a", "b", "c", "d"};
  if (!line7.empty()) {
    lines.push_back(line7);
  }
  while (lines.size() < 39) {
    lines.push_back("filler");
  }
  lines.push_back(titleLine);
  lines.push_back(callLine);
  return lines;
}

TEST(ConvertPageHeader, writesFourLinesWithTheLabelFromTheHead) {
  const std::string label = phone + " 3452 41-27-93";
  const std::string titleLine = "   " + title + " " + label + "  March 2026";
  const Outcome run = convert(headThenTitle("  " + label + " account", titleLine));
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.report.size(), 5u + 4u + 1u);

  const std::string& page = run.report[5];
  ASSERT_EQ(page.size(), 92u);
  EXPECT_EQ(page.substr(0, 11), "     \xD1\xF2\xF0. 4");  // "     Стр. 4"
  EXPECT_EQ(page.substr(11, 59), std::string(59, ' '));
  EXPECT_EQ(page.substr(70), label);

  EXPECT_EQ(run.report[6], std::string(51, ' ') + "\xCF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5");
  EXPECT_EQ(run.report[7], titleLine);
  EXPECT_EQ(run.report[9], callReport);
}

TEST(ConvertPageHeader, columnHeaderHasItsWordsAtTheirColumns) {
  const std::string label = phone + " 3452 41-27-93";
  const Outcome run = convert(headThenTitle(label, title + label));
  ASSERT_EQ(run.report.size(), 10u);
  const std::string& header = run.report[8];
  ASSERT_EQ(header.size(), 95u);
  struct Word {
    int column;
    std::string bytes;
  };
  const Word words[] = {
      {5, "\xC4\xE0\xF2\xE0"},                               // "Дата"
      {25, "\xCD\xEE\xEC\xE5\xF0"},                          // "Номер"
      {42, "\xCA\xEE\xE4"},                                  // "Код"
      {46, "\xD2\xE8\xEF"},                                  // "Тип"
      {51, "\xD1\xE5\xEA./\xCA\xE1"},                        // "Сек./Кб"
      {60, "\xCC\xE8\xED./\xCC\xE1\xF4\xE8\xF0.\xEF\xEB."},  // "Мин./Мбфир.пл."
      {79, "\xCC\xD2\xD0"},                                  // "МТР"
      {91, "\xC2\xF1\xE5\xE3\xEE"},                          // "Всего"
  };
  std::string expected(95, ' ');
  for (const Word& word : words) {
    expected.replace(static_cast<std::size_t>(word.column - 1), word.bytes.size(), word.bytes);
  }
  EXPECT_EQ(header, expected);
}

TEST(ConvertPageHeader, shortLabelAtTheEndOfBothLinesMatches) {
  // Fewer than 14 bytes after the marker in the head: the label is shorter,
  // and a title line that ends at the same place still matches.
  const std::string label = phone + " 41-27";
  const Outcome run = convert(headThenTitle("head " + label, title + " " + label));
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.report.size(), 10u);
  EXPECT_EQ(run.report[5], "     \xD1\xF2\xF0. 4" + std::string(59, ' ') + label);
  EXPECT_EQ(run.report[5].size(), 11u + 59u + 14u);
}

struct MismatchCase {
  const char* name;
  std::string headLine;  // line 2 of the statement
  std::string titleLine;
};

const MismatchCase mismatchCases[] = {
    {"emptyLabel", "no phone in the head", title + " " + phone + " 3452 41-27-93"},
    {"shorterLabelInTheHead", "  " + phone + " 3452 41", title + " " + phone + " 3452 41-27-93"},
    {"shorterLabelInTheTitle", "  " + phone + " 3452 41-27-93", title + " " + phone + " 3452 41"},
    {"trailingBlank", "  " + phone + " 3452 41-27", title + " " + phone + " 3452 41-27 "},
    {"oneDigit", "  " + phone + " 3452 41-27-93", title + " " + phone + " 3452 41-27-98"},
    {"caseOfALetter", "  " + phone + " 3452 41-27-9A", title + " " + phone + " 3452 41-27-9a"},
};

void PrintTo(const MismatchCase& c, std::ostream* out) {
  *out << c.name;
}

class MismatchTable : public testing::TestWithParam<MismatchCase> {};

TEST_P(MismatchTable, refusesAndKeepsTheLinesWrittenBefore) {
  const MismatchCase& c = GetParam();
  const Outcome run = convert(headThenTitle(c.headLine, c.titleLine, info + " cut"));
  EXPECT_EQ(run.status, 1);
  const bool headHasPhone = c.headLine.find(phone) != std::string::npos;
  std::vector<std::string> before;
  if (headHasPhone) {
    before = {c.headLine, "a", "b", "c", "d"};
  }
  before.push_back(info.substr(9) + " cut");
  EXPECT_EQ(run.report, before);
  EXPECT_EQ(screenRow(1).substr(0, mismatch.size() + 1), mismatch + " ");
  EXPECT_EQ(run.standardError, mismatch + "\n");
}

INSTANTIATE_TEST_SUITE_P(ConvertPageHeader, MismatchTable, testing::ValuesIn(mismatchCases),
                         [](const testing::TestParamInfo<MismatchCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ConvertPageHeader, mismatchAfterTheBalanceKeepsEveryEarlierLine) {
  std::vector<std::string> lines;
  for (int number = 1; number <= 95; ++number) {
    lines.push_back("line " + std::to_string(number));
  }
  lines[4] = "  " + phone + " 3452 41-27-93 account";
  lines[19] = "123456789" + info + " for March";
  lines[74] = "  " + balance + " 31.03.2026 due 185.65 rub. and more to cut away";
  lines[89] = title + " " + phone + " 3452 41-27-94";
  lines[90] = callLine;
  const Outcome run = convert(lines);
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> before(lines.begin() + 4, lines.begin() + 9);
  before.push_back(info + " for March");
  before.insert(before.end(), lines.begin() + 56, lines.begin() + 74);
  before.push_back(lines[74].substr(0, 46));
  EXPECT_EQ(run.report, before);
  EXPECT_EQ(run.standardError, mismatch + "\n");
}

}  // namespace

}  // namespace tolvek
