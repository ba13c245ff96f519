// SPDX-License-Identifier: MIT
#include "run/run_sequence.h"

#include <type_traits>

#include "console/console.h"
#include "control/ending.h"
#include "convert/conversion.h"
#include "files/file_name.h"
#include "files/line_reader.h"
#include "files/line_writer.h"
#include "files/slots.h"
#include "text/store.h"

namespace tolvek {

// The run's end (normalEnd, failRun) may leave these frames by a jump, which
// skips their destructors: they must have none to skip.
static_assert(std::is_trivially_destructible_v<SettingsNames>);
static_assert(std::is_trivially_destructible_v<ConversionState>);
static_assert(std::is_trivially_destructible_v<PreparedName>);

// A name is a whole settings line at most.
static_assert(settingsNameLength == maxLineLength);

void scanSettings(SettingsNames& names) {
  static const char settingsFile[] = "tolvek_m.ini";
  const Text htm = Text::literal(".htm");
  const Text txt = Text::literal(".txt");
  openForReading(settingsSlot, Text::literal(settingsFile), Location::settingsOpen);
  // Each line's texts go with the line; the names are held.
  const ArenaMark lineStart = arenaMark();
  while (!atEnd(settingsSlot, Location::settingsAtEnd)) {
    const Text line = readLine(settingsSlot, Location::settingsRead);
    if (find(line, htm, Location::settingsFindHtm) != 0) {
      assign(names.statementName, line, Location::settingsAssignStatement);
    } else if (find(line, txt, Location::settingsFindTxt) != 0) {
      assign(names.reportName, line, Location::settingsAssignReport);
    }
    rewindArena(lineStart);
  }
  closeSlot(settingsSlot, Location::settingsClose);
}

void runConverter() {
  runConverterWith(scanSettings);
}

void runConverterWith(void (*learnNames)(SettingsNames& names)) {
  clearConsole();
  SettingsNames names;
  learnNames(names);
  ConversionState state;
  // The statement first: if it cannot be opened, the report is left alone.
  openForReading(statementSlot, names.statementName.text(), Location::statementOpen);
  openForWriting(reportSlot, names.reportName.text(), Location::reportOpen);
  // Each line's texts go with the line; what the filter keeps is held.
  const ArenaMark lineStart = arenaMark();
  while (!atEnd(statementSlot, Location::statementAtEnd)) {
    const Text line = readLine(statementSlot, Location::statementRead);
    lineStep(line, state);
    rewindArena(lineStart);
  }
  closeSlot(statementSlot, Location::statementClose);
  closeSlot(reportSlot, Location::reportClose);
  normalEnd(exitDone);
}

}  // namespace tolvek
