// SPDX-License-Identifier: MIT
#include "convert/call_record.h"
#include "convert/conversion.h"
#include "convert/page_header.h"
#include "files/line_writer.h"
#include "files/slots.h"

namespace tolvek {

namespace {

// Marker texts as Windows-1251 bytes, kept escaped so that no editor or
// compiler setting can recode them.
constexpr char phoneMarker[] = "\xD2\xE5\xEB\xE5\xF4\xEE\xED:";         // "Телефон:"
constexpr char infoMarker[] = "\xD1\xC2\xC5\xC4\xC5\xCD\xC8\xDF \xCE";  // "СВЕДЕНИЯ О"
constexpr char balanceMarker[] = "\xC1\xC0\xCB\xC0\xCD\xD1 \xCD\xC0:";  // "БАЛАНС НА:"
constexpr char titleMarker[] =  // "Ведомость разговоров."
    "\xC2\xE5\xE4\xEE\xEC\xEE\xF1\xF2\xFC \xF0\xE0\xE7\xE3\xEE\xE2\xEE\xF0\xEE\xE2.";

// The statement's layout, known only by line numbers and cut lengths.
constexpr int headLastLine = 29;            // the phone block lies within lines 1..29
constexpr int phoneBlockLines = 5;          // the marker line and the four after it
constexpr int copiedFirstLine = 57;         // lines 57..85 are copied whole ...
constexpr int copiedLastLine = 85;          // ... until the balance line
constexpr int balanceAfterLine = 70;        // the closing balance comes after line 70
constexpr std::int16_t infoStart = 10;      // the information line loses its indent ...
constexpr std::int16_t infoLength = 60;     // ... and everything from byte 70 on
constexpr std::int16_t balanceLength = 46;  // the balance line keeps its first 46 bytes

// Dots at 3 and 6, colons at 14 and 17: a line that starts dd.mm.yyyy hh:mm:ss.
// The rule tests single bytes, so it reads them in place rather than making a
// one-byte text for each; a line shorter than 17 bytes never qualifies.
bool isCallLine(const Text& line) {
  return line.length() >= 17 && line.at(3) == '.' && line.at(6) == '.' && line.at(14) == ':' &&
         line.at(17) == ':';
}

}  // namespace

void lineStep(const Text& line, ConversionState& state) {
  // Past line 85 no rule tells one line number from the next, so the count
  // stops there: no statement is long enough to run it over.
  if (state.lineCount <= copiedLastLine) {
    ++state.lineCount;
  }
  const bool inHead = state.lineCount <= headLastLine;

  // A search never fails, so one whose result no rule can read on this line
  // is left out. The phone marker counts in the head, and for the title line
  // until the page header is written.
  const bool phoneRead = inHead || state.stage != 2;
  const std::int16_t phoneAt =
      phoneRead ? find(line, Text::literal(phoneMarker), Location::phoneMarkerFind) : 0;
  if (phoneAt != 0 && inHead) {
    // The last phone-marker line of the head wins and restarts the block.
    state.phoneLinesLeft = phoneBlockLines;
    assign(state.phoneLabel, slice(line, phoneAt, phoneLabelLength, Location::phoneLabelSlice),
           Location::phoneLabelSlice);
  }

  if (state.phoneLinesLeft != 0 && inHead) {
    writeLine(reportSlot, line, Location::phoneBlockWrite);
    --state.phoneLinesLeft;
    return;
  }

  if (find(line, Text::literal(infoMarker), Location::infoMarkerFind) != 0) {
    writeLine(reportSlot, slice(line, infoStart, infoLength, Location::infoLineSlice),
              Location::infoLineWrite);
    return;
  }

  // The balance marker is looked for only where the balance rule can apply.
  if (state.stage == 0 && state.lineCount > balanceAfterLine &&
      find(line, Text::literal(balanceMarker), Location::balanceMarkerFind) != 0) {
    writeLine(reportSlot, leftPart(line, balanceLength, Location::balanceLineLeft),
              Location::balanceLineWrite);
    state.stage = 1;
    return;
  }

  if (state.lineCount >= copiedFirstLine && state.lineCount <= copiedLastLine && state.stage == 0) {
    writeLine(reportSlot, line, Location::copiedLineWrite);
    return;
  }

  // The title marker only on a line that holds the phone marker, before the
  // page header is written.
  if (phoneAt != 0 && state.stage != 2 &&
      find(line, Text::literal(titleMarker), Location::titleMarkerFind) != 0) {
    // Set first: the header is written at most once, even for a second title.
    state.stage = 2;
    pageHeaderStep(line, phoneAt, state);
  }

  if (isCallLine(line)) {
    callRecordStep(line);
  }
}

}  // namespace tolvek
