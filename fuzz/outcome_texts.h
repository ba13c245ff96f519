// SPDX-License-Identifier: MIT
// The statement-mode fuzz target's reading of what a run wrote: the
// catalogue's texts (statement_mode/messages.h) as a user sees them in one language
// and character set, made here through iconv(3) on their own, and an outcome
// line or a line of standard error read by them. A line that is not made of
// the catalogue's texts in that set reads as unknown.
#pragma once

#include <string>
#include <vector>

#include "statement_mode/messages.h"

namespace tolvek::fuzz {

struct ShownTexts {
  std::string codeset;             // as iconv names it: "UTF-8", "KOI8-R", ...
  std::vector<std::string> texts;  // by Message, "%s" kept where it stands
};

// The catalogue in `language`, each text shown in `codeset`: a character
// Windows-1251 lacks as '?', one the set lacks as its plain look-alike (a
// dash as '-', quotes as '"', the number sign as "No") or else '?'.
ShownTexts shownTexts(Language language, const std::string& codeset);

enum class Said {
  done,
  refused,
  failed,           // code says which
  noTelephoneHead,  // not converted: the run wrote an empty report
  notConverted,     // for any other reason
  skipped,          // not a statement
  notFound,
  nameTooLong,
  folderUnreadable,
  unknown,  // no outcome the catalogue has
};

struct ReadOutcome {
  Said said = Said::unknown;
  int code = -1;             // of a failure
  bool earlierKept = false;  // "; the earlier report was left unchanged"
};

// What follows "NAME: " on an outcome line.
ReadOutcome readOutcome(const ShownTexts& shown, const std::string& text);

// Whether a line of standard error (without its line end) is one of the
// catalogue's own, and whether it refuses the command line.
bool isCatalogueLine(const ShownTexts& shown, const std::string& line);
bool refusesCommandLine(const ShownTexts& shown, const std::string& line);

// Whether a line of standard error says that a folder's statements all lie
// in folders below it.
bool saysStatementsBelow(const ShownTexts& shown, const std::string& line);

}  // namespace tolvek::fuzz
