// A statement whose call sheet names another telephone, run by the real
// binary: the refusal on standard error, the report cut short, status 1.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_binary.h"

namespace {
// Windows-1251 bytes.
const std::string phone = "\xD2\xE5\xEB\xE5\xF4\xEE\xED:";         // "Телефон:"
const std::string info = "\xD1\xC2\xC5\xC4\xC5\xCD\xC8\xDF \xCE";  // "СВЕДЕНИЯ О"
const std::string title =  // "Ведомость разговоров."
    "\xC2\xE5\xE4\xEE\xEC\xEE\xF1\xF2\xFC \xF0\xE0\xE7\xE3\xEE\xE2\xEE\xF0\xEE\xE2.";
const std::string mismatch =  // "НОМЕРА ТЛФ НЕ СОВПАДАЮТ"
    "\xCD\xCE\xCC\xC5\xD0\xC0 \xD2\xCB\xD4 \xCD\xC5 \xD1\xCE\xC2\xCF\xC0\xC4\xC0\xDE\xD2";
}  // namespace

TEST(ConvertMismatch, refusesWithStatusOneAndKeepsTheEarlierLines) {
  std::string statement;
  std::string expectedReport;
  for (int number = 1; number <= 45; ++number) {
    std::string line = "line " + std::to_string(number);
    if (number == 3) {
      line = "  " + phone + " 3452 41-27-93  account 4471";
    } else if (number == 20) {
      line = "         " + info + " for March 2026";
    } else if (number == 40) {
      line = "   " + title + " " + phone + " 3452 41-27-39";
    } else if (number == 41) {
      line = "05.03.2026 07:55:21  3452412755  G   AB      305          6     0.00  2.70      2.70";
    }
    if (number >= 3 && number <= 7) {
      expectedReport += line + "\r\n";
    } else if (number == 20) {
      expectedReport += info + " for March 2026\r\n";
    }
    statement += line + "\r\n";
  }
  e2e::ScratchFolder folder;
  folder.write("tolvek_m.ini", "statement.htm\r\nreport.txt\r\n");
  folder.write("statement.htm", statement);

  const e2e::RunResult result = e2e::runConverter(folder.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, mismatch + "\n");
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(folder.read("REPORT.TXT"), expectedReport);
}
