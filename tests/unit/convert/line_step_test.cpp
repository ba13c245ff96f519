// SPDX-License-Identifier: MIT
// The statement line filter over crafted statements: which lines reach the
// report, whole or cut, by line-number window and marker text.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "fake/fake_run.h"
#include "files/line_reader.h"
#include "files/line_writer.h"
#include "files/slots.h"
#include "support/failure_testing.h"
#include "support/fixtures.h"
#include "support/text_of.h"

namespace tolvek {

namespace {

const std::string& phone = fixtures::phoneMarker;
const std::string& info = fixtures::infoMarker;
const std::string& balance = fixtures::balanceMarker;
const std::string& title = fixtures::titleMarker;

// Page header lines, spelled out here rather than taken from the converter.
const std::string pageLead = "     \xD1\xF2\xF0. 4";  // "     Стр. 4"
const std::string appendix =
    std::string(51, ' ') + "\xCF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5";  // "Приложение"
const std::string columnHeader =
    "    \xC4\xE0\xF2\xE0"                             // "    Дата"
    "                \xCD\xEE\xEC\xE5\xF0"             // "Номер"
    "            \xCA\xEE\xE4 \xD2\xE8\xEF"            // "Код Тип"
    "  \xD1\xE5\xEA./\xCA\xE1"                         // "Сек./Кб"
    "  \xCC\xE8\xED./\xCC\xE1\xF4\xE8\xF0.\xEF\xEB."   // "Мин./Мбфир.пл."
    "     \xCC\xD2\xD0         \xC2\xF1\xE5\xE3\xEE";  // "МТР", "Всего"

// A 22-byte label: the marker and 14 bytes.
const std::string labelA = phone + " 3452 41-27-93";
const std::string labelB = phone + " 3452 55-10-08";

const std::string callLine =
    "05.03.2026 07:55:21  3452412755  G   AB      305          6     0.00  2.70      2.70 Tobolsk";
const std::string callReport =
    "    05.03.2026 07:55:21 3452412755        GAB     305        6       0.00     2.70        "
    "2.70";

std::string filler(int number) {
  return "line " + std::to_string(number);
}

// `total` lines, each a filler unless `special` names it.
std::string statementOf(int total, const std::map<int, std::string>& special) {
  std::string text;
  for (int number = 1; number <= total; ++number) {
    const auto found = special.find(number);
    text += (found != special.end() ? found->second : filler(number)) + "\r\n";
  }
  return text;
}

std::vector<std::string> fillers(int first, int last) {
  std::vector<std::string> lines;
  for (int number = first; number <= last; ++number) {
    lines.push_back(filler(number));
  }
  return lines;
}

std::vector<std::string> operator+(std::vector<std::string> left,
                                   const std::vector<std::string>& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

std::vector<std::string> header(const std::string& label, const std::string& titleLine) {
  return {pageLead + std::string(59, ' ') + label, appendix, titleLine, columnHeader};
}

const std::string headPhone = "  " + labelA + "  account 4471";
const std::string titleLineA = "   " + title + " " + labelA + "  March 2026";
const std::string infoLong = std::string(9, '>') + info + " " + std::string(80, 'x');  // 100 bytes
const std::string balanceLong =
    "  " + balance + " 31.03.2026 due 185.65 rub." + std::string(40, '.');

struct FilterCase {
  const char* name;
  int total;
  std::map<int, std::string> special;
  std::vector<std::string> report;
};

const FilterCase filterCases[] = {
    {"emptyStatement", 0, {}, {}},
    {"nothingMarkedOutsideTheWindows", 56, {}, {}},
    {"phoneMarkerAtLine27CopiesOnlyUpToLine29",
     32,
     {{27, headPhone}, {30, info + " after the head"}, {31, callLine}},
     {headPhone, filler(28), filler(29), info.substr(9) + " after the head", callReport}},
    {"phoneBlockIsTheMarkerLineAndFourMore",
     12,
     {{3, headPhone}},
     std::vector<std::string>{headPhone} + fillers(4, 7)},
    {"secondMarkerInsideTheBlockRestartsItAndReplacesTheLabel",
     40,
     {{3, headPhone}, {5, labelB}, {40, "   " + title + " " + labelB}},
     std::vector<std::string>{headPhone, filler(4), labelB} + fillers(6, 9) +
         header(labelB, "   " + title + " " + labelB)},
    {"markerFromLine30OnKeepsTheLabel",
     40,
     {{10, headPhone}, {30, labelB}, {40, titleLineA}},
     std::vector<std::string>{headPhone} + fillers(11, 14) + header(labelA, titleLineA)},
    {"informationLineInsideThePhoneBlockIsCopiedWhole",
     9,
     {{2, headPhone}, {4, infoLong}, {8, infoLong}},
     {headPhone, filler(3), infoLong, filler(5), filler(6), infoLong.substr(9, 60)}},
    {"informationLineCutToBytes10To69",
     120,
     {{20, infoLong},
      {21, info},
      {22, std::string(20, '-') + info},
      {100, "123456789" + info + std::string(11, 'y')}},
     std::vector<std::string>{infoLong.substr(9, 60), info.substr(9), "-----------" + info} +
         fillers(57, 85) + std::vector<std::string>{info + std::string(11, 'y')}},
    {"balanceLineAtLine70IsCopiedWhole",
     90,
     {{70, balanceLong}},
     fillers(57, 69) + std::vector<std::string>{balanceLong} + fillers(71, 85)},
    {"balanceLineAtLine71IsCutTo46Bytes",
     90,
     {{71, balanceLong}},
     fillers(57, 70) + std::vector<std::string>{balanceLong.substr(0, 46)}},
    {"balanceLineAtLine75StopsTheCopyButNotTheOtherSteps",
     90,
     {{75, balanceLong}, {78, infoLong}, {80, callLine}},
     fillers(57, 74) +
         std::vector<std::string>{balanceLong.substr(0, 46), infoLong.substr(9, 60), callReport}},
    {"shortBalanceLineIsWrittenWhole",
     80,
     {{72, balance}},
     fillers(57, 71) + std::vector<std::string>{balance}},
    {"secondBalanceLineIsNotWritten",
     100,
     {{72, balanceLong}, {80, balanceLong + "!"}, {95, balanceLong + "?"}},
     fillers(57, 71) + std::vector<std::string>{balanceLong.substr(0, 46)}},
    {"balanceLineBeforeLine71IsDroppedOutsideTheWindow",
     95,
     {{40, balanceLong + "40"}, {90, balanceLong + "90"}},
     fillers(57, 85) + std::vector<std::string>{balanceLong.substr(0, 46)}},
    {"titleBeforeAnyBalanceLineEndsCopyingAndBalance",
     90,
     {{5, headPhone}, {40, titleLineA}, {75, balanceLong}, {80, callLine}},
     std::vector<std::string>{headPhone} + fillers(6, 9) + header(labelA, titleLineA) +
         std::vector<std::string>{callReport}},
    {"titleInsideTheCopiedWindowIsCopiedWhole",
     95,
     {{5, headPhone}, {60, titleLineA}, {75, balanceLong}, {90, titleLineA + " (2)"}},
     std::vector<std::string>{headPhone} + fillers(6, 9) + fillers(57, 59) +
         std::vector<std::string>{titleLineA} + fillers(61, 74) +
         std::vector<std::string>{balanceLong.substr(0, 46)} + header(labelA, titleLineA + " (2)")},
    {"titleWithoutPhoneMarkerWritesNoHeader",
     43,
     {{5, headPhone}, {40, "   " + title + " 3452 41-27-93"}, {41, callLine}, {43, callLine + "x"}},
     std::vector<std::string>{headPhone} + fillers(6, 9) +
         std::vector<std::string>{callReport, callReport}},
    {"secondTitleWritesNoSecondHeader",
     46,
     {{5, headPhone}, {40, titleLineA}, {45, titleLineA}, {46, callLine}},
     std::vector<std::string>{headPhone} + fillers(6, 9) + header(labelA, titleLineA) +
         std::vector<std::string>{callReport}},
    {"callShapedLinesInsideTheCopiedWindowsAreCopiedWhole",
     80,
     {{2, headPhone},
      {3, callLine},
      {40, callLine},
      {60, callLine},
      {71, balanceLong},
      {72, callLine}},
     std::vector<std::string>{headPhone, callLine, filler(4), filler(5), filler(6), callReport} +
         fillers(57, 59) + std::vector<std::string>{callLine} + fillers(61, 70) +
         std::vector<std::string>{balanceLong.substr(0, 46), callReport}},
};

void PrintTo(const FilterCase& c, std::ostream* out) {
  *out << c.name;
}

class FilterTable : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTable, writesTheExpectedReport) {
  const FilterCase& c = GetParam();
  fake::resetWorld();
  fake::putFile("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  fake::putFile("s.htm", statementOf(c.total, c.special));
  EXPECT_EQ(fake::runWholeConverter(), 0);
  EXPECT_EQ(fake::fileContent("R.TXT"), fixtures::crlfLines(c.report));
  EXPECT_EQ(fake::stringOf(fake::world().standardError), "");
}

INSTANTIATE_TEST_SUITE_P(ConvertLineStep, FilterTable, testing::ValuesIn(filterCases),
                         [](const testing::TestParamInfo<FilterCase>& info) {
                           return std::string(info.param.name);
                         });

// Only "past the head and the copied lines" matters after line 85, so no
// statement is long enough to run the count over and bring the head back.
TEST(ConvertLineStep, theLineCountNeverRunsOverOnAVeryLongStatement) {
  fake::resetWorld();
  openForWriting(reportSlot, Text::literal("R.TXT"), testSite);
  ConversionState state;
  state.lineCount = std::numeric_limits<int>::max() - 1;  // as after 2^31 - 2 lines
  {
    const Text phoneLine = textOf(headPhone);
    for (int i = 0; i < 3; ++i) {
      lineStep(phoneLine, state);
    }
  }
  closeSlot(reportSlot, testSite);
  EXPECT_EQ(fake::fileContent("R.TXT"), "");
  EXPECT_GT(state.lineCount, 85);
}

}  // namespace

}  // namespace tolvek
