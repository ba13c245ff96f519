// SPDX-License-Identifier: MIT
#include "batch/statement_mode.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "batch/messages.h"
#include "batch/outcome.h"
#include "batch/report_place.h"
#include "batch/statement_checks.h"
#include "batch/summary.h"
#include "files/ending.h"
#include "system/path_names.h"
#include "system/statement_host.h"

#ifndef TOLVEK_VERSION
#error "TOLVEK_VERSION (the project's version) must be defined by the build"
#endif

namespace tolvek {

namespace {

const char versionText[] =
    "tolvek_m " TOLVEK_VERSION
    "\n"
    "Copyright (c) 2026 The tolvek_m authors; released under the MIT License.\n";

bool endsWithHtm(const std::string& name) {
  return os::endsWithIgnoringAsciiCase(name, ".htm");
}

bool isSettingsName(const std::string& name) {
  return os::sameIgnoringAsciiCase(name, "tolvek_m.ini");
}

// The folder's settings file, in any letter case, or empty: the first in
// byte order, when several.
std::string settingsIn(const std::string& folder, const std::vector<std::string>& names) {
  std::string found;
  for (const std::string& name : names) {
    if (isSettingsName(name) && (found.empty() || name < found)) {
      found = name;
    }
  }
  return found.empty() ? found : os::joined(folder, found);
}

// The statement at `path`; the name its line shows is given once the whole
// list is known (nameTheLines).
Statement statementAt(const std::string& path, const std::string& settingsPath,
                      const os::PathFacts& facts) {
  Statement statement;
  statement.path = path;
  // The report is named after the statement's own name, also when it was
  // named by its short one (BUDG~VD4.htm for "Budget 2026.htm").
  const std::string own = os::longPathOf(path);
  const std::string base = endsWithHtm(own) ? own : path;
  statement.reportPath = base.substr(0, base.size() - 4) + ".txt";
  statement.settingsPath = settingsPath;
  statement.facts = facts;
  return statement;
}

// Whether every outcome line so far reached standard output: the run goes
// on without them, and says so at its end.
bool outcomesLost = false;

void say(bool toError, const std::string& text) {
  if (!os::writeText(toError, text) && !toError) {
    outcomesLost = true;
  }
}

// The status of a statement mode that ends here: 1 when an outcome line was
// lost, with one line on standard error about it.
int ending(int status) {
  if (outcomesLost) {
    os::writeText(true, messageFor(Message::outcomesLost));
    return status == exitDone ? exitRefused : status;
  }
  return status;
}

// The answer to --help or --version, alone on the command line: status 1,
// with one line on standard error, when it could not all be written.
int answered(const std::string& option, const std::string& text) {
  if (!os::writeText(false, text)) {
    os::writeText(true, messageFor(Message::answerLost, option));
    return exitRefused;
  }
  return exitDone;
}

// The same statement under the same name in the same folder, however the
// path spells it: the same file, and the same report.
bool namedTwice(const Statement& earlier, const Statement& later) {
  if (!later.facts.identified) {
    return earlier.path == later.path;
  }
  return os::sameFile(earlier.facts, later.facts) &&
         os::nameKey(earlier.path.substr(os::nameStart(earlier.path))) ==
             os::nameKey(later.path.substr(os::nameStart(later.path))) &&
         os::sameFile(os::pathFacts(os::folderOf(earlier.path)),
                      os::pathFacts(os::folderOf(later.path)));
}

// The key two names of one statement share: its file and its own name, or
// its path where the host cannot tell the file.
struct RepeatKey {
  bool identified;
  std::uint64_t volume;
  std::uint64_t index;
  std::string name;
  std::size_t at;  // in the list
};

bool keyBefore(const RepeatKey& a, const RepeatKey& b) {
  return std::tie(a.identified, a.volume, a.index, a.name, a.at) <
         std::tie(b.identified, b.volume, b.index, b.name, b.at);
}

bool sameKey(const RepeatKey& a, const RepeatKey& b) {
  return std::tie(a.identified, a.volume, a.index, a.name) ==
         std::tie(b.identified, b.volume, b.index, b.name);
}

// A statement named twice (a folder and a file in it, say) is converted
// once, where it was first named. Two names of one file (a link) are two
// statements: each has a report of its own name. Only the statements that
// share a key are compared, so a long list costs its sort.
std::vector<Statement> withoutRepeats(const std::vector<Statement>& statements) {
  std::vector<RepeatKey> keys;
  keys.reserve(statements.size());
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const Statement& statement = statements[i];
    if (statement.facts.identified) {
      keys.push_back({true, statement.facts.volume, statement.facts.index,
                      os::nameKey(statement.path.substr(os::nameStart(statement.path))), i});
    } else {
      keys.push_back({false, 0, 0, statement.path, i});
    }
  }
  std::sort(keys.begin(), keys.end(), keyBefore);
  std::vector<bool> repeated(statements.size(), false);
  for (std::size_t first = 0; first < keys.size();) {
    std::size_t end = first + 1;
    while (end < keys.size() && sameKey(keys[first], keys[end])) {
      ++end;
    }
    // Within a group in list order: each is a repeat of an earlier one
    // that was kept, as a walk down the list would find it.
    for (std::size_t later = first + 1; later < end; ++later) {
      for (std::size_t earlier = first; earlier < later; ++earlier) {
        if (!repeated[keys[earlier].at] &&
            namedTwice(statements[keys[earlier].at], statements[keys[later].at])) {
          repeated[keys[later].at] = true;
          break;
        }
      }
    }
    first = end;
  }
  std::vector<Statement> unique;
  unique.reserve(statements.size());
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (!repeated[i]) {
      unique.push_back(statements[i]);
    }
  }
  return unique;
}

// A name of the command line that is no statement to convert, with the
// line it gets: it is said before the conversions, in the order given.
struct NameLine {
  std::string path;  // as given
  std::string shown;
  Message what;
  bool notDone;  // counts against the status, as a statement not done does
};

struct Listing {
  std::vector<Statement> statements;
  std::vector<NameLine> others;
  bool anyStatementOrFolder = false;
  bool oneStatementAlone = false;  // a single argument, and it names a statement
};

// Whether a line names something found: a name that leads nowhere is
// shown as it was typed.
bool found(const NameLine& line) {
  return line.what != Message::nameNotFound && line.what != Message::nameTooLong;
}

// The name an outcome line gives: the file's own name where no other of the
// run's names is spelled the same (Explorer hands over whole paths), else
// the path as given, so that jan/anna.htm and feb/anna.htm stay apart.
// Spelled, not compared as the host compares names: same.htm and same.HTM
// read apart on any screen.
void nameTheLines(Listing& listing) {
  std::vector<std::string> keys;
  for (const Statement& statement : listing.statements) {
    keys.push_back(os::baseName(statement.path));
  }
  for (const NameLine& line : listing.others) {
    keys.push_back(found(line) ? os::baseName(line.path) : std::string());
  }
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  const auto unique = [&](const std::string& key) {
    const auto range = std::equal_range(sorted.begin(), sorted.end(), key);
    return range.second - range.first == 1;
  };
  std::size_t at = 0;
  for (Statement& statement : listing.statements) {
    statement.shown = unique(keys[at++]) ? os::baseName(statement.path) : statement.path;
  }
  for (NameLine& line : listing.others) {
    line.shown = found(line) && unique(keys[at]) ? os::baseName(line.path) : line.path;
    ++at;
  }
}

// Every statement the names lead to, in their order. A name that is no
// statement (and no folder) or leads nowhere gets a line of its own, and
// the others are converted all the same: a selection made with Ctrl+A
// holds last month's reports too.
Listing listStatements(const std::vector<std::string>& names) {
  Listing listing;
  bool lastNamedAFile = false;  // the last name was a statement, not a folder
  // Each folder's settings file, once: (folder, settings file).
  std::vector<std::pair<std::string, std::string>> settingsOfFolder;
  for (const std::string& name : names) {
    lastNamedAFile = false;
    const os::PathFacts facts = os::pathFacts(name);
    if (!facts.exists) {
      listing.others.push_back(
          {name, {}, facts.tooLong ? Message::nameTooLong : Message::nameNotFound, true});
      continue;
    }
    if (facts.folder()) {
      listing.anyStatementOrFolder = true;
      std::vector<std::string> entries;
      std::vector<std::string> unopenable;
      if (!os::listFolder(name, &entries, &unopenable)) {
        listing.others.push_back({name, {}, Message::folderUnlisted, true});
        continue;
      }
      // A statement the host cannot open by its name is named, and the
      // rest of the folder converted.
      std::sort(unopenable.begin(), unopenable.end());
      for (const std::string& entry : unopenable) {
        if (endsWithHtm(entry)) {
          listing.others.push_back(
              {os::joined(name, entry), {}, Message::skippedNameUnopenable, true});
        }
      }
      std::sort(entries.begin(), entries.end());
      const std::string settings = settingsIn(name, entries);
      bool any = false;
      for (const std::string& entry : entries) {
        if (!endsWithHtm(entry)) {
          continue;
        }
        // A folder named like a statement is no statement; a dangling link
        // is one the converter cannot open, and it says so with its code.
        const std::string path = os::joined(name, entry);
        const Statement statement = statementAt(path, settings, os::pathFacts(path));
        if (statement.facts.folder()) {
          continue;
        }
        if (statement.facts.tooLong) {
          listing.others.push_back({path, {}, Message::nameTooLong, true});
          any = true;
          continue;
        }
        listing.statements.push_back(statement);
        any = true;
      }
      if (!any) {
        say(true, messageFor(Message::noStatements, escapedName(name)));
      }
      continue;
    }
    if (!endsWithHtm(name)) {
      listing.others.push_back({name, {}, Message::skippedNotAStatement, false});
      continue;
    }
    listing.anyStatementOrFolder = true;
    const std::string folder = os::folderOf(name);
    auto known = std::find_if(settingsOfFolder.begin(), settingsOfFolder.end(),
                              [&](const auto& entry) { return entry.first == folder; });
    if (known == settingsOfFolder.end()) {
      std::vector<std::string> entries;
      os::listFolder(folder, &entries, nullptr);
      settingsOfFolder.emplace_back(folder, settingsIn(folder, entries));
      known = settingsOfFolder.end() - 1;
    }
    listing.statements.push_back(statementAt(name, known->second, facts));
    lastNamedAFile = true;
  }
  listing.oneStatementAlone = names.size() == 1 && listing.statements.size() == 1 && lastNamedAFile;
  listing.statements = withoutRepeats(listing.statements);
  nameTheLines(listing);
  return listing;
}

// The statement names of the command line, the options taken out: true,
// or false with the status of a command line answered (--help, --version)
// or refused.
bool parseArguments(const std::vector<std::string>& arguments, std::vector<std::string>* names,
                    int* status) {
  bool optionsEnded = false;
  bool refused = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (arguments.size() == 1 && (argument == "--help" || argument == "--version")) {
        *status = answered(
            argument, argument == "--help" ? messageFor(Message::usage) : std::string(versionText));
        return false;
      }
      const bool answer = argument == "--help" || argument == "--version";
      say(true, messageFor(answer ? Message::optionNotAlone : Message::unknownOption,
                           escapedName(argument)));
      refused = true;
      continue;
    }
    names->push_back(argument);
  }
  if (refused) {
    *status = exitWrongArguments;
    return false;
  }
  // Only `--`: the user meant to name something; the settings-file run is
  // the one with no argument at all.
  if (names->empty()) {
    say(true, messageFor(Message::nothingNamed));
    *status = exitWrongArguments;
    return false;
  }
  return true;
}

// One statement of the list: the checks, then the conversion; its outcome
// and the status it ends with when it is alone. A statement not done says
// so of a report of that name it left as it was.
Outcome convertOne(ReportGuard& guard, const Statement& statement, std::size_t index, int* status) {
  const os::PathFacts report = os::pathFacts(statement.reportPath);
  std::string reason = guard.overwritten(index, report);
  if (reason.empty()) {
    reason = notAFileReason(statement, report);
  }
  Outcome outcome;
  if (!reason.empty()) {
    // Its report is another file, or none: there is nothing to say of it.
    outcome.kind = OutcomeKind::notConverted;
    outcome.text = messageFor(Message::notConverted, reason);
    *status = exitRefused;
    return outcome;
  }
  reason = unfitReason(statement);
  if (!reason.empty()) {
    outcome.kind = OutcomeKind::notConverted;
    outcome.text = messageFor(Message::notConverted, reason);
    *status = exitRefused;
  } else {
    const Conversion conversion = convertIntoPlace(statement, report);
    guard.reportWritten(index);
    outcome = conversion.outcome;
    *status = conversion.status;
  }
  if (outcome.kind != OutcomeKind::done) {
    outcome.text += keptNote(statement);
  }
  return outcome;
}

// Every statement of the list in turn, an outcome line each, until an
// interrupt; the mode's exit status. The names that are no statement have
// their lines first.
int convertAll(const Listing& listing) {
  os::watchInterrupt(messageFor(Message::interrupted));
  bool allDone = true;
  Summary summary;
  for (const NameLine& line : listing.others) {
    const std::string said = escapedName(line.shown) + ": " + messageFor(line.what) + "\n";
    say(false, said);
    allDone = allDone && !line.notDone;
    if (line.notDone) {
      countOutcome(summary, false, said);
    }
  }
  ReportGuard guard(listing.statements);
  int lastStatus = exitDone;
  for (std::size_t i = 0; i < listing.statements.size(); ++i) {
    if (os::interruptRequested()) {
      break;
    }
    const Statement& statement = listing.statements[i];
    const Outcome outcome = convertOne(guard, statement, i, &lastStatus);
    allDone = allDone && outcome.kind == OutcomeKind::done;
    const std::string said = outcomeLine(statement.shown, outcome);
    say(false, said);
    countOutcome(summary, outcome.kind == OutcomeKind::done, said);
    // A report put in place is said before an ending signal may end the run.
    os::letEndingsCome();
  }
  if (os::interruptRequested()) {
    say(true, messageFor(Message::interrupted));
    return ending(os::interruptedStatus());
  }
  // After several, a person at a terminal (or in the program's own window)
  // sees what was not done without reading every line back.
  if (summary.total > 1 && os::outputIsTerminal()) {
    say(false, summaryText(summary));
  }
  if (!listing.anyStatementOrFolder) {
    return ending(exitWrongArguments);
  }
  if (listing.oneStatementAlone) {
    return ending(lastStatus);
  }
  return ending(allDone ? exitDone : exitRefused);
}

// The mode's status, once the window it may own has kept what it showed,
// whatever the outcome (a refused command line too); not after Ctrl+C,
// which was the user's own way out.
int held(int status) {
  if (!os::interruptRequested()) {
    os::holdOutcomes(messageFor(Message::pressAnyKey));
  }
  return status;
}

}  // namespace

int runStatementMode(const std::vector<std::string>& arguments) {
  // No outcome line of this command line is lost yet, whatever an earlier
  // one in this process lost.
  outcomesLost = false;
  std::vector<std::string> names;
  int status = exitDone;
  if (!parseArguments(arguments, &names, &status)) {
    return held(status);
  }
  return held(convertAll(listStatements(names)));
}

}  // namespace tolvek
