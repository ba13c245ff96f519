// SPDX-License-Identifier: MIT
// The one catalogue of the texts the statement mode adds to the converter's
// own: outcome lines, their reasons, the usage and the refusals of a command
// line, each in English and in Russian. The converter's own texts (the
// mismatch message, the failure report) are not here and never change.
#pragma once

#include <cstdint>
#include <string>

namespace tolvek {

enum class Message : std::uint8_t {
  done,
  refused,
  refusedNumbers,
  refusedNumbersSheet,
  failedWithCode,
  notConverted,
  noTelephoneHead,
  cannotRun,
  overwritesStatementItself,
  overwritesFile,
  overwritesReportOf,
  statementEmpty,
  savedAsUtf8,
  lfOnly,
  noCrLf,
  savedAsUtf16,
  isNotAFile,
  reportIsNotAFile,
  kindPipe,
  kindSocket,
  kindDevice,
  kindFolder,
  kindOther,
  linkLoop,
  reportIsLink,
  earlierReportKept,
  reportReadOnly,
  reportNoRight,
  folderNoRight,
  statementChanged,
  noPrivateFile,
  cutShort,
  statementNotFound,
  statementUnreadable,
  reportUnwritable,
  settingsUnreadable,
  whileConverting,
  problemNotFound,
  problemFolderNotFound,
  problemAccessDenied,
  problemDiskFull,
  problemNoHandle,
  problemWriteProtected,
  problemNotReady,
  problemDataFault,
  problemDeviceFailed,
  problemNoMemory,
  problemNotSameDevice,
  problemSystemError,
  problemDeviceUnusable,
  problemInternalLimit,
  problemInternalError,
  interrupted,
  noStatements,
  noStatementsButBelow,
  statementsBelow,
  unknownOption,
  optionNotAlone,
  nothingNamed,
  skippedNotAStatement,
  skippedNameUnopenable,
  nameNotFound,
  nameTooLong,
  folderUnlisted,
  outcomesLost,
  summaryDone,
  summaryOf,
  summaryNotDone,
  summaryMore,
  answerLost,
  pressAnyKey,
  closingHint,
  usage,
  count,  // not a message: how many there are
};

enum class Language : std::uint8_t { english, russian };

// The catalogue's text in UTF-8, with at most one "%s" where a name or a
// number goes.
const char* catalogueText(Message message, Language language);

// The language the user reads and the host can show, chosen once: Russian
// when the user's language is and the character set has Cyrillic letters,
// else English.
Language userLanguage();

// The message in the user's language and character set, "%s" replaced by
// `inserted`, which is taken as it is (a name's own bytes).
std::string messageFor(Message message, const std::string& inserted = {});

// UTF-8 text as Windows-1251 bytes; characters that set lacks become '?'.
std::string windows1251Of(const std::string& utf8);

}  // namespace tolvek
