// SPDX-License-Identifier: MIT
#include "convert/call_record.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "files/line_writer.h"
#include "files/slots.h"
#include "text/store.h"

namespace tolvek {

namespace {

// One field of the call line: the blanks before it in the report, its start
// and length in the statement's line (clipped at the line's end), and the
// location numbers of the steps that make it when they are made one by one:
// its slice, the join of its blanks (none where it has no blanks of its
// own to join, see joinedCallRecord) and its own join.
struct CallField {
  std::int16_t blanksBefore;
  std::int16_t start;
  std::int16_t length;
  Location slicedAt;
  std::optional<Location> blanksJoinedAt;
  Location joinedAt;
};

constexpr CallField callFields[] = {
    {4, 1, 19, Location::callFieldDate, std::nullopt, Location::callJoin1},  // date and time
    {1, 22, 11, Location::callFieldNumber, Location::callJoin2, Location::callJoin3},   // number
    {7, 34, 1, Location::callFieldCode, Location::callJoin4, Location::callJoin5},      // code
    {0, 38, 2, Location::callFieldType, std::nullopt, Location::callJoin6},             // type
    {4, 45, 4, Location::callFieldSeconds, Location::callJoin7, Location::callJoin8},   // sec./kB
    {4, 55, 5, Location::callFieldMinutes, Location::callJoin9, Location::callJoin10},  // min./MB
    {5, 63, 6, Location::callFieldFir, Location::callJoin11, Location::callJoin12},  // фир.пл.
    {3, 69, 6, Location::callFieldMtr, Location::callJoin13, Location::callJoin14},  // МТР
    {6, 79, 6, Location::callFieldTotal, Location::callJoin15, Location::callJoin16},  // total
};
constexpr std::size_t callFieldCount = sizeof callFields / sizeof callFields[0];

// The first field's blanks begin the line; every other field's blanks, when
// it has any, are a join of their own.
constexpr bool blankJoinsFitTheFields() {
  for (std::size_t i = 0; i < callFieldCount; ++i) {
    const bool joined = i > 0 && callFields[i].blanksBefore > 0;
    if (callFields[i].blanksJoinedAt.has_value() != joined) {
      return false;
    }
  }
  return true;
}
static_assert(blankJoinsFitTheFields());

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

// A line of the report's width in blanks, copied in one go; its first bytes
// are also the blank runs the joins below take, constant like the markers
// and never in the store.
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

Text blanks(std::int16_t count) {
  return Text::view(blankLine.bytes, count);
}

// The most the joined steps below hold in the store at once: every field,
// the partial line and, while a join copies it, the line once more.
constexpr std::int32_t joinedStepsPeak = fieldBytes() + 2 * reportWidth();

// The report line as the primitives build it: the nine slices, then the
// joins left to right, each partial result a text of its own and each step
// with its own location, so that a store too full for them fails at the
// step that found no room.
void joinedCallRecord(const Text& callLine) {
  Text fields[callFieldCount];
  for (std::size_t i = 0; i < callFieldCount; ++i) {
    const CallField& field = callFields[i];
    fields[i] = slice(callLine, field.start, field.length, field.slicedAt);
  }
  Text line = blanks(callFields[0].blanksBefore);
  for (std::size_t i = 0; i < callFieldCount; ++i) {
    const CallField& field = callFields[i];
    if (field.blanksJoinedAt) {
      line = concat(std::move(line), blanks(field.blanksBefore), *field.blanksJoinedAt);
    }
    line = concat(std::move(line), fields[i], field.joinedAt);
  }
  writeLine(reportSlot, line, Location::callRecordWrite);
  line.release();
  for (std::size_t i = callFieldCount; i > 0; --i) {
    fields[i - 1].release();
  }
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
  if (lineLength >= wholeFieldsLength()) {
    copyWholeFields(line, callLine.bytes(), std::make_index_sequence<callFieldCount>());
    writeLine(reportSlot, Text::view(line, reportWidth()), Location::callRecordWrite);
    return;
  }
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
