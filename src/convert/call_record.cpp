// SPDX-License-Identifier: MIT
#include "convert/call_record.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "files/line_writer.h"
#include "files/slots.h"
#include "text/store.h"

namespace tolvek {

namespace {

// One field of the call line: the blanks before it in the report, and its
// start and length in the statement's line (clipped at the line's end).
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
    {4, 45, 4},   // sec./kB
    {4, 55, 5},   // min./MB
    {5, 63, 6},   // фир.пл.
    {3, 69, 6},   // МТР
    {6, 79, 6},   // total
};
constexpr std::size_t callFieldCount = sizeof callFields / sizeof callFields[0];

constexpr std::int32_t reportWidth() {
  std::int32_t total = 0;
  for (const CallField& field : callFields) {
    total += field.blanksBefore + field.length;
  }
  return total;
}

static_assert(reportWidth() == 94);

// Where the field lands in the report line when every field before it is
// whole.
constexpr std::int32_t placeOfField(std::size_t index) {
  std::int32_t at = 0;
  for (std::size_t i = 0; i < index; ++i) {
    at += callFields[i].blanksBefore + callFields[i].length;
  }
  return at + callFields[index].blanksBefore;
}

// How long a line must be for its last field to be whole, and with it
// every field (each ends before the next begins).
constexpr std::int32_t wholeFieldsLength() {
  std::int32_t end = 0;
  for (const CallField& field : callFields) {
    if (field.start + field.length - 1 < end) {
      return -1;
    }
    end = field.start + field.length - 1;
  }
  return end;
}
static_assert(wholeFieldsLength() == 84);

// The fields of a line that holds them all whole, each a copy whose size
// and places are known when the program is compiled: most call lines are
// such, and the copies then take a few moves each.
template <std::size_t... I>
void copyWholeFields(std::uint8_t* out, const std::uint8_t* line, std::index_sequence<I...>) {
  (std::memcpy(out + placeOfField(I), line + (callFields[I].start - 1),
               static_cast<std::size_t>(callFields[I].length)),
   ...);
}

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

// What of a field a call line of `lineLength` bytes holds.
std::int32_t availableOf(const CallField& field, std::int32_t lineLength) {
  const std::int32_t available = lineLength - (field.start - 1);
  return available < 0 ? 0 : available > field.length ? field.length : available;
}

// The report line's length for a call line of `lineLength` bytes: every
// field's blanks, and of each field what the line holds.
std::int32_t reportLengthOf(std::int32_t lineLength) {
  std::int32_t length = 0;
  for (const CallField& field : callFields) {
    length += field.blanksBefore + availableOf(field, lineLength);
  }
  return length;
}

}  // namespace

void callRecordStep(const Text& callLine) {
  // The nine slices and the joins with their blanks, as the conversion rules
  // state them, can fail in one way only: every slice has a constant start
  // from 1 and a constant length (no 5), and no text is longer than the
  // 94-byte line (no 15). So the report line is made as one text at the
  // arena's top, which fails with 14 at the first slice's location when the
  // store has no room for it. Blanks go everywhere first; each field then
  // lands after its blanks.
  const std::int32_t lineLength = callLine.length();
  if (lineLength >= wholeFieldsLength()) {
    std::uint8_t* line = arenaTake(reportWidth(), Location::callFieldDate);
    std::memcpy(line, blankLine.bytes, sizeof blankLine.bytes);
    copyWholeFields(line, callLine.bytes(), std::make_index_sequence<callFieldCount>());
    writeLine(reportSlot, Text::view(line, reportWidth()), Location::callRecordWrite);
    return;
  }
  // A field the line cuts short (or lacks) shortens the report line, as its
  // clipped slice would.
  const std::int32_t length = reportLengthOf(lineLength);
  std::uint8_t* line = arenaTake(length, Location::callFieldDate);
  std::memcpy(line, blankLine.bytes, static_cast<std::size_t>(length));
  std::int32_t at = 0;
  for (const CallField& field : callFields) {
    at += field.blanksBefore;
    const std::int32_t available = availableOf(field, lineLength);
    if (available > 0) {
      std::memcpy(line + at, callLine.bytes() + (field.start - 1),
                  static_cast<std::size_t>(available));
      at += available;
    }
  }
  writeLine(reportSlot, Text::view(line, static_cast<std::int16_t>(length)),
            Location::callRecordWrite);
}

}  // namespace tolvek
