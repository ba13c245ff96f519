// SPDX-License-Identifier: MIT
#include "convert/page_header.h"

#include "console/console.h"
#include "control/ending.h"
#include "control/run_frame_end.h"
#include "files/line_writer.h"
#include "files/slots.h"

namespace tolvek {

namespace {

// Windows-1251 bytes, kept escaped so that no editor or compiler setting can
// recode them.
constexpr char pageLineLead[] = "     \xD1\xF2\xF0. 4";  // "     Стр. 4"

constexpr char appendixLine[] =
    "                                                   "  // 51 blanks
    "\xCF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5";            // "Приложение"

// Each word starts at the column noted beside it; the rest are blanks.
constexpr char columnHeader[] =
    "    "
    "\xC4\xE0\xF2\xE0"  // "Дата", column 5
    "                "
    "\xCD\xEE\xEC\xE5\xF0"  // "Номер", column 25
    "            "
    "\xCA\xEE\xE4"  // "Код", column 42
    " "
    "\xD2\xE8\xEF"  // "Тип", column 46
    "  "
    "\xD1\xE5\xEA./\xCA\xE1"  // "Сек./Кб", column 51
    "  "
    "\xCC\xE8\xED./\xCC\xE1\xF4\xE8\xF0.\xEF\xEB."  // "Мин./Мбфир.пл.", column 60
    "     "
    "\xCC\xD2\xD0"  // "МТР", column 79
    "         "
    "\xC2\xF1\xE5\xE3\xEE";  // "Всего", column 91

// "НОМЕРА ТЛФ НЕ СОВПАДАЮТ"
constexpr char mismatchMessage[] =
    "\xCD\xCE\xCC\xC5\xD0\xC0 \xD2\xCB\xD4 \xCD\xC5 \xD1\xCE\xC2\xCF\xC0\xC4\xC0\xDE\xD2";

static_assert(sizeof pageLineLead - 1 == 11);
static_assert(sizeof appendixLine - 1 == 61);
static_assert(sizeof columnHeader - 1 == 95);
static_assert(sizeof mismatchMessage - 1 == 23);

constexpr std::int16_t pageLineGap = 59;

}  // namespace

void pageHeaderStep(const Text& titleLine, std::int16_t markerPosition,
                    const ConversionState& state) {
  const Text phoneLabel = state.phoneLabel.text();
  const Text titleLabel =
      slice(titleLine, markerPosition, phoneLabelLength, Location::titleLabelSlice);
  if (!equals(titleLabel, phoneLabel, Location::labelEquals)) {
    // The call sheet belongs to another telephone: nothing of it may reach
    // the report, but what the report already holds stays there. A run
    // inside the process hands both labels to its caller as they are.
    noteMismatch(phoneLabel.bytes(), phoneLabel.length(), titleLabel.bytes(), titleLabel.length());
    writeConsoleLine(Text::literal(mismatchMessage));
    normalEnd(exitRefused);
  }
  const Text gap = spaces(pageLineGap, Location::pageLineSpaces);
  const Text leadAndGap = concat(Text::literal(pageLineLead), gap, Location::pageLineJoinLead);
  const Text pageLine = concat(leadAndGap, phoneLabel, Location::pageLineJoinLabel);
  writeLine(reportSlot, pageLine, Location::pageLineWrite);
  writeLine(reportSlot, Text::literal(appendixLine), Location::appendixLineWrite);
  writeLine(reportSlot, titleLine, Location::titleLineWrite);
  writeLine(reportSlot, Text::literal(columnHeader), Location::columnHeaderWrite);
}

}  // namespace tolvek
