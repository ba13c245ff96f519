// SPDX-License-Identifier: MIT
#include "convert/call_record.h"

#include <cstring>
#include <utility>

#include "files/line_writer.h"
#include "files/slots.h"
#include "text/store.h"

namespace tolvek {

namespace {

// One field of the call line: the blanks before it in the report, then its
// start and length in the statement's line, clipped at the line's end. The
// table says what the joined steps below spell out, slice by slice and join
// by join; the unit tests hold both ways to the same bytes.
struct CallField {
  std::int16_t blanksBefore;
  std::int16_t start;
  std::int16_t length;
};

constexpr CallField callFields[] = {
    {4, 1, 19},   // date and time
    {1, 22, 11},  // number
    {7, 34, 1},   // code
    {0, 38, 2},   // type
    {4, 45, 4},   // seconds or kilobytes
    {4, 55, 5},   // minutes or megabytes
    {5, 63, 6},   // фир.пл.
    {3, 69, 6},   // МТР
    {6, 79, 6},   // total
};

constexpr std::int32_t fieldBytes() {
  std::int32_t total = 0;
  for (const CallField& field : callFields) {
    total += field.length;
  }
  return total;
}

constexpr std::int32_t reportWidth() {
  std::int32_t total = 0;
  for (const CallField& field : callFields) {
    total += field.blanksBefore + field.length;
  }
  return total;
}

static_assert(reportWidth() == 94);

// A line of the report's width in blanks, copied in one go.
struct BlankLine {
  std::uint8_t bytes[reportWidth()];
};
constexpr BlankLine blankLine = [] {
  BlankLine line{};
  for (std::uint8_t& byte : line.bytes) {
    byte = ' ';
  }
  return line;
}();

// The most the joined steps below hold in the store at once: every field,
// the partial line and, while a join copies it, the line once more.
constexpr std::int32_t joinedStepsPeak = fieldBytes() + 2 * reportWidth();

// The report line as the primitives build it: nine slices, then the joins
// left to right, each with its own location, so that a store too full for
// them fails where it always did.
void joinedCallRecord(const Text& callLine) {
  // Fields of the statement's call line: start and length, clipped at its end.
  const Text dateTime = slice(callLine, 1, 19, Location::callFieldDate);
  const Text number = slice(callLine, 22, 11, Location::callFieldNumber);
  const Text code = slice(callLine, 34, 1, Location::callFieldCode);
  const Text type = slice(callLine, 38, 2, Location::callFieldType);
  const Text seconds = slice(callLine, 45, 4, Location::callFieldSeconds);
  const Text minutes = slice(callLine, 55, 5, Location::callFieldMinutes);
  const Text fir = slice(callLine, 63, 6, Location::callFieldFir);
  const Text mtr = slice(callLine, 69, 6, Location::callFieldMtr);
  const Text total = slice(callLine, 79, 6, Location::callFieldTotal);

  // The blank runs that put the fields under the report's column header:
  // constant texts, like the markers, made once and never in the store.
  const Text blanks1 = Text::literal(" ");
  const Text blanks3 = Text::literal("   ");
  const Text blanks4 = Text::literal("    ");
  const Text blanks5 = Text::literal("     ");
  const Text blanks6 = Text::literal("      ");
  const Text blanks7 = Text::literal("       ");

  // Joined left to right, each partial result a text of its own.
  Text line = concat(blanks4, dateTime, Location::callJoin1);
  line = concat(std::move(line), blanks1, Location::callJoin2);
  line = concat(std::move(line), number, Location::callJoin3);
  line = concat(std::move(line), blanks7, Location::callJoin4);
  line = concat(std::move(line), code, Location::callJoin5);
  line = concat(std::move(line), type, Location::callJoin6);
  line = concat(std::move(line), blanks4, Location::callJoin7);
  line = concat(std::move(line), seconds, Location::callJoin8);
  line = concat(std::move(line), blanks4, Location::callJoin9);
  line = concat(std::move(line), minutes, Location::callJoin10);
  line = concat(std::move(line), blanks5, Location::callJoin11);
  line = concat(std::move(line), fir, Location::callJoin12);
  line = concat(std::move(line), blanks3, Location::callJoin13);
  line = concat(std::move(line), mtr, Location::callJoin14);
  line = concat(std::move(line), blanks6, Location::callJoin15);
  line = concat(std::move(line), total, Location::callJoin16);
  writeLine(reportSlot, line, Location::callRecordWrite);
}

}  // namespace

void callRecordStep(const Text& callLine) {
  // The slices and joins above can fail in one way only: every slice has a
  // constant start from 1 and a constant length (no 5), no text is longer
  // than the 94-byte line (no 15), and the store is out of room (14) only if
  // it cannot hold what they hold at most. When it can, none of them can
  // fail, and the same bytes are copied into one line of the report's width.
  if (!storeHasRoom(joinedStepsPeak)) {
    joinedCallRecord(callLine);
    return;
  }
  // Blanks everywhere first; each field then lands after its blanks. A field
  // the line cuts short (or lacks) shortens the line, as the joins did.
  std::uint8_t line[reportWidth()];
  std::memcpy(line, blankLine.bytes, sizeof line);
  const std::int32_t lineLength = callLine.length();
  std::int32_t at = 0;
  for (const CallField& field : callFields) {
    at += field.blanksBefore;
    std::int32_t available = lineLength - (field.start - 1);
    if (available > field.length) {
      available = field.length;
    }
    if (available > 0) {
      std::memcpy(line + at, callLine.bytes() + (field.start - 1),
                  static_cast<std::size_t>(available));
      at += available;
    }
  }
  writeLine(reportSlot, Text::view(line, static_cast<std::int16_t>(at)), Location::callRecordWrite);
}

}  // namespace tolvek
