// SPDX-License-Identifier: MIT
// The call record step: which lines count as calls, and where each field of
// a call line lands in the report line.
#include "convert/call_record.h"

#include <gtest/gtest.h>

#include <string>

#include "fake/fake_run.h"
#include "files/line_reader.h"
#include "files/line_writer.h"
#include "files/slots.h"
#include "support/expect_failure.h"
#include "support/failure_testing.h"
#include "support/text_of.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek {

namespace {

// A statement of one line; a call line qualifies on its own, since the line
// filter's earlier steps need markers or line numbers it does not have.
std::string convertOneLine(const std::string& line) {
  fake::resetWorld();
  fake::putFile("tolvek_m.ini", "s.htm\r\nr.txt\r\n");
  fake::putFile("s.htm", line + "\r\n");
  EXPECT_EQ(fake::runWholeConverter(), 0);
  return fake::fileContent("R.TXT");
}

// A call line of `length` bytes: the date and time, then bytes that differ
// from their neighbours and are never blank, so a byte that lands in the
// wrong column or should have been dropped shows.
std::string callLineOf(std::size_t length) {
  std::string line = "01.03.2026 10:15:07";
  for (std::size_t at = line.size(); at < length; ++at) {
    line += static_cast<char>('A' + at % 26 + (at / 26) % 2 * 32);  // A..Z, a..z, A..
  }
  return line.substr(0, length);
}

// Statement start, length, report start: each field's place on both sides.
struct Field {
  int statementStart;
  int length;
  int reportStart;
};
const Field fields[] = {
    {1, 19, 5},    // date and time
    {22, 11, 25},  // number
    {34, 1, 43},   // code
    {38, 2, 44},   // type
    {45, 4, 50},   // seconds or kilobytes
    {55, 5, 58},   // minutes or megabytes
    {63, 6, 68},   // фир.пл.
    {69, 6, 77},   // МТР
    {79, 6, 89},   // total
};

TEST(ConvertCallRecord, fullLineHasEveryFieldAtItsColumnAndBlanksElsewhere) {
  for (const std::size_t length : {84u, 85u, 120u, 255u}) {
    const std::string line = callLineOf(length);
    std::string expected(94, ' ');
    for (const Field& field : fields) {
      expected.replace(static_cast<std::size_t>(field.reportStart - 1),
                       static_cast<std::size_t>(field.length),
                       line.substr(static_cast<std::size_t>(field.statementStart - 1),
                                   static_cast<std::size_t>(field.length)));
    }
    EXPECT_EQ(convertOneLine(line), expected + "\r\n") << length << " bytes";
  }
}

TEST(ConvertCallRecord, realisticLine) {
  EXPECT_EQ(convertOneLine("05.03.2026 07:55:21  3452412755  G   AB      305          6     0.00  "
                           "2.70      2.70 Tobolsk"),
            "    05.03.2026 07:55:21 3452412755        GAB     305        6       0.00     2.70  "
            "      2.70\r\n");
}

struct ShortCase {
  std::size_t length;
  std::string expected;  // the report line without CR LF
};

TEST(ConvertCallRecord, shortLinesKeepTheBlankRunsAndLoseTheMissingFields) {
  const std::string line84 = callLineOf(84);
  const std::string head = "    " + line84.substr(0, 19) + " " + line84.substr(21, 11) +
                           std::string(7, ' ') + line84.substr(33, 1) + line84.substr(37, 2) +
                           "    " + line84.substr(44, 4) + "    " + line84.substr(54, 5);
  const ShortCase cases[] = {
      // 4 blanks, the 17 bytes, then the blank runs alone: 51 bytes.
      {17, "    " + line84.substr(0, 17) + std::string(1 + 7 + 4 + 4 + 5 + 3 + 6, ' ')},
      // Ends with the minutes field and 5 + 3 + 6 blanks: 76 bytes.
      {60, head + std::string(14, ' ')},
      // The total holds statement bytes 79 and 80 only: 90 bytes.
      {80, head + "     " + line84.substr(62, 6) + "   " + line84.substr(68, 6) + "      " +
               line84.substr(78, 2)},
      // Exactly 84 bytes: 94, the last six are statement bytes 79 to 84.
      {84, head + "     " + line84.substr(62, 6) + "   " + line84.substr(68, 6) + "      " +
               line84.substr(78, 6)},
  };
  const std::size_t lengths[] = {51, 76, 90, 94};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string report = convertOneLine(callLineOf(cases[i].length));
    EXPECT_EQ(report, cases[i].expected + "\r\n") << cases[i].length << " bytes";
    EXPECT_EQ(report.size(), lengths[i] + 2) << cases[i].length << " bytes";
  }
}

TEST(ConvertCallRecord, onlyDotsAt3And6AndColonsAt14And17Qualify) {
  struct Shape {
    const char* line;
    bool qualifies;
  };
  const Shape shapes[] = {
      {"01.03.2026 10:15:", true},     // 17 bytes, the shortest that can qualify
      {"01.03.2026 10:15", false},     // 16 bytes: no byte 17
      {"xx.xx.xxxxxxx:xx:", true},     // only the four bytes count
      {"01-03.2026 10:15:07", false},  // byte 3
      {"01.03-2026 10:15:07", false},  // byte 6
      {"01.03.2026 10.15:07", false},  // byte 14
      {"01.03.2026 10:15.07", false},  // byte 17
      {"1.03.2026 10:15:07 ", false},  // shifted by one
      {"", false},
  };
  for (const Shape& shape : shapes) {
    const std::string report = convertOneLine(shape.line);
    EXPECT_EQ(!report.empty(), shape.qualifies) << '"' << shape.line << '"';
  }
}

// The call record step on `line` with the report open and exactly `room`
// bytes left in the store (EXPECT_FAILS_WITH tells how a run ended).
struct NearlyFull {
  std::string line;
  std::int32_t room;

  template <typename Check>
  void run(Check check) const {
    fake::resetWorld();
    openForWriting(reportSlot, Text::literal("r.txt"), testSite);
    const Text callLine = textOf(line);
    const std::int32_t filler = storeSize - storeInUse() - room;
    storeTake(filler, testSite);
    check(callLine);
    storeGive(filler);
  }
};

// The report line is one text at the arena's top, as long as the line it
// writes: the blanks (34 bytes) and what the call line holds of each field.
struct LineRoom {
  std::size_t length;     // of the call line
  std::int32_t reported;  // bytes of its report line
};
const LineRoom lineRooms[] = {{17, 34 + 17}, {60, 34 + 42}, {84, 94}, {120, 94}, {255, 94}};

TEST(ConvertCallRecord, aStoreWithoutRoomForTheReportLineFailsAtTheFirstField) {
  for (const LineRoom& c : lineRooms) {
    for (const std::int32_t room : {0, c.reported - 1}) {
      SCOPED_TRACE(std::to_string(c.length) + " bytes, room " + std::to_string(room));
      NearlyFull{callLineOf(c.length), room}.run([&](const Text& callLine) {
        EXPECT_FAILS_WITH(14, Location::callFieldDate, callRecordStep(callLine));
      });
      EXPECT_EQ(fake::fileContent("R.TXT"), "");
      // The run's end closed the report; the call line is all the arena holds.
      EXPECT_EQ(storeInUse(), static_cast<std::int32_t>(c.length));
    }
  }
}

TEST(ConvertCallRecord, sameLineWhetherTheStoreIsNearlyFullOrNot) {
  for (const LineRoom& c : lineRooms) {
    std::string reports[2];
    const std::int32_t rooms[] = {c.reported, 60000};
    for (int i = 0; i < 2; ++i) {
      NearlyFull{callLineOf(c.length), rooms[i]}.run([&](const Text& callLine) {
        const std::int32_t before = arenaInUse();
        callRecordStep(callLine);
        EXPECT_EQ(arenaInUse() - before, c.reported);
        closeSlot(reportSlot, testSite);
      });
      reports[i] = fake::fileContent("R.TXT");
    }
    EXPECT_EQ(reports[0], reports[1]) << c.length << " bytes";
    EXPECT_EQ(reports[1], convertOneLine(callLineOf(c.length))) << c.length << " bytes";
  }
}

TEST(ConvertCallRecord, theRewindAfterEachLineGivesTheRoomBackForTheNext) {
  // 94 bytes hold one report line at a time: the run sequence's rewind
  // after each line drops it, and a second line without one finds no room.
  const std::string line = callLineOf(120);
  NearlyFull{line, 94}.run([&](const Text& callLine) {
    const ArenaMark mark = arenaMark();
    for (int i = 0; i < 3; ++i) {
      callRecordStep(callLine);
      rewindArena(mark);
    }
    closeSlot(reportSlot, testSite);
  });
  const std::string report = fake::fileContent("R.TXT");
  const std::string one = convertOneLine(line);
  EXPECT_EQ(report, one + one + one);
  NearlyFull{line, 94}.run([&](const Text& callLine) {
    callRecordStep(callLine);
    EXPECT_FAILS_WITH(14, Location::callFieldDate, callRecordStep(callLine));
  });
}

}  // namespace

}  // namespace tolvek
