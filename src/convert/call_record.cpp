#include "convert/call_record.h"

#include <utility>

#include "files/line_writer.h"
#include "files/slots.h"

namespace tolvek {

void callRecordStep(const Text& callLine) {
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

}  // namespace tolvek
