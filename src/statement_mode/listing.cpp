// SPDX-License-Identifier: MIT
#include "statement_mode/listing.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "statement_mode/outcome.h"
#include "system/path_names.h"
#include "system/statement_host.h"

namespace tolvek {

namespace {

// How long the statement's ending is (".htm", or ".html" as a browser saves
// a page), in any letter case; 0 when it is no statement's.
std::size_t statementEnding(const std::string& name) {
  if (os::endsWithIgnoringAsciiCase(name, ".htm")) {
    return 4;
  }
  return os::endsWithIgnoringAsciiCase(name, ".html") ? 5 : 0;
}

}  // namespace

bool isStatementName(const std::string& name) {
  return statementEnding(name) != 0;
}

namespace {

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

// A folder's entries in byte order, each with whether the listing showed it
// a regular file and no link: the host's packed names, and their order.
struct Entries {
  os::FolderNames names;
  std::vector<std::uint32_t> order;
  std::size_t size() const { return order.size(); }
  std::string_view name(std::size_t at) const {
    const std::uint32_t entry = order[at];
    const std::uint32_t start = entry == 0 ? 0 : names.ends[entry - 1];
    return std::string_view(names.bytes).substr(start, names.ends[entry] - start);
  }
  bool plainFile(std::size_t at) const { return names.plainFile[order[at]]; }
};

// The settings file among a folder's entries, as settingsIn finds it.
std::string settingsAmong(const std::string& folder, const Entries& entries) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < entries.size(); ++at) {
    if (isSettingsName(std::string(entries.name(at)))) {
      names.emplace_back(entries.name(at));
    }
  }
  return settingsIn(folder, names);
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
  const std::string base = isStatementName(own) ? own : path;
  statement.reportPath = base.substr(0, base.size() - statementEnding(base)) + ".txt";
  statement.settingsPath = settingsPath;
  statement.facts = facts;
  return statement;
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
void dropRepeats(StatementList& statements) {
  std::vector<RepeatKey> keys;
  keys.reserve(statements.size());
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const Statement statement = statements[i];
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
  // Compacted where they stand: a long list is never held twice.
  statements.drop(repeated);
}

// Whether a line names something found: a name that leads nowhere is
// shown as it was typed.
bool nameLeadsSomewhere(const NameLine& line) {
  return line.what != Message::nameNotFound && line.what != Message::nameTooLong;
}

// The name an outcome line gives: the file's own name where no other of the
// run's names is spelled the same (Explorer hands over whole paths), else
// the path as given, so that jan/anna.htm and feb/anna.htm stay apart.
// Spelled, not compared as the host compares names: same.htm and same.HTM
// read apart on any screen.
void nameTheLines(Listing& listing) {
  StatementList& statements = listing.statements;
  // Views of the statements' own names, where they end their paths.
  std::vector<std::string_view> keys;
  keys.reserve(statements.size() + listing.others.size());
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const std::string_view path = statements.path(i);
    keys.push_back(path.substr(os::nameStart(std::string(path))));
  }
  std::vector<std::string> otherNames;
  otherNames.reserve(listing.others.size());
  for (const NameLine& line : listing.others) {
    otherNames.push_back(nameLeadsSomewhere(line) ? os::baseName(line.path) : std::string());
    keys.push_back(otherNames.back());
  }
  std::vector<std::string_view> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  const auto unique = [&](std::string_view key) {
    const auto range = std::equal_range(sorted.begin(), sorted.end(), key);
    return range.second - range.first == 1;
  };
  std::size_t at = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const std::string_view below = statements.below(i);
    statements.setShown(i, !below.empty()     ? below
                           : unique(keys[at]) ? keys[at]
                                              : statements.path(i));
    ++at;
  }
  for (NameLine& line : listing.others) {
    line.shown = nameLeadsSomewhere(line) && unique(keys[at]) ? os::baseName(line.path) : line.path;
    ++at;
  }
}

}  // namespace

namespace {

// The facts of a file the listing showed regular and no link: which file
// it is is looked at only where two names may lead to one (identify).
os::PathFacts plainFileFacts() {
  os::PathFacts facts;
  facts.exists = true;
  facts.kind = os::FileKind::regular;
  return facts;
}

// The walk through the names: the folders whose statements it took, by
// the file each is, so that a statement is looked at twice only where two
// of its names may lead to one file.
struct Walk {
  Listing& listing;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> folders;
  bool folderUnidentified = false;
  std::size_t namedStatements = 0;
};

// Whether a statement may be in the list twice: named twice, named alone
// and in a folder, or in a folder reached twice.
bool repeatsPossible(Walk& walk) {
  if (walk.folderUnidentified || walk.namedStatements > 1 ||
      (walk.namedStatements > 0 && !walk.folders.empty())) {
    return true;
  }
  std::sort(walk.folders.begin(), walk.folders.end());
  return std::adjacent_find(walk.folders.begin(), walk.folders.end()) != walk.folders.end();
}

// Every statement known by the file it is, for dropRepeats.
void identify(StatementList& statements) {
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (!statements.facts(i).identified) {
      statements.setFacts(i, os::pathFacts(std::string(statements.path(i))));
    }
  }
}

// A folder's entries in byte order, with a line of its own for each
// statement the host cannot open by its name; false when it cannot be
// listed to its end.
bool entriesOf(Listing& listing, const std::string& folder, Entries* entries) {
  std::vector<std::string> unopenable;
  if (!os::listFolderTelling(folder, &entries->names, &unopenable)) {
    return false;
  }
  std::sort(unopenable.begin(), unopenable.end());
  for (const std::string& entry : unopenable) {
    if (isStatementName(entry)) {
      listing.others.push_back(
          {os::joined(folder, entry), {}, Message::skippedNameUnopenable, true});
    }
  }
  std::vector<std::uint32_t>& order = entries->order;
  order.resize(entries->names.ends.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<std::uint32_t>(i);
  }
  // Sorted as the names are, unpacked.
  const Entries& sorted = *entries;
  const auto nameOf = [&](std::uint32_t entry) {
    const std::uint32_t start = entry == 0 ? 0 : sorted.names.ends[entry - 1];
    return std::string_view(sorted.names.bytes).substr(start, sorted.names.ends[entry] - start);
  };
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return nameOf(a) < nameOf(b); });
  return true;
}

// A folder below, as a walk goes into it: a folder itself, not a link to
// one (as find does not follow them).
bool folderBelow(const os::PathFacts& facts) {
  return facts.folder() && !facts.link;
}

// How many statements `folder` holds, and with `itself` false only those
// of the folders below it, all the way down.
std::size_t statementsUnder(const std::string& folder, bool itself) {
  std::vector<std::string> entries;
  if (!os::listFolder(folder, &entries, nullptr)) {
    return 0;
  }
  std::size_t count = 0;
  for (const std::string& entry : entries) {
    const std::string path = os::joined(folder, entry);
    const os::PathFacts facts = os::pathFacts(path);
    if (folderBelow(facts)) {
      count += statementsUnder(path, true);
    } else if (itself && isStatementName(entry) && !facts.folder()) {
      ++count;
    }
  }
  return count;
}

// The statements of `folder` (`facts`), whose path below the folder given
// is `below` ("" for that folder itself), and with `recursive` those of
// every folder below it, depth first in byte order. False when `folder`
// cannot be listed. `*found` counts the statements of `folder` itself.
bool addFolder(Walk& walk, const std::string& folder, const os::PathFacts& facts,
               const std::string& below, bool recursive, std::size_t* found) {
  Listing& listing = walk.listing;
  Entries entries;
  if (!entriesOf(listing, folder, &entries)) {
    return false;
  }
  if (facts.identified) {
    walk.folders.push_back({facts.volume, facts.index});
  } else {
    walk.folderUnidentified = true;
  }
  const std::string settings = settingsAmong(folder, entries);
  std::size_t statementNames = 0;
  for (std::size_t at = 0; at < entries.size(); ++at) {
    statementNames += isStatementName(std::string(entries.name(at))) ? 1 : 0;
  }
  listing.statements.reserve(statementNames);
  for (std::size_t at = 0; at < entries.size(); ++at) {
    const std::string entry(entries.name(at));
    const bool plainFile = entries.plainFile(at);
    const std::string path = os::joined(folder, entry);
    const std::string shownBelow = below.empty() ? entry : os::joined(below, entry);
    if (!isStatementName(entry)) {
      if (!recursive || plainFile) {
        continue;
      }
      const os::PathFacts inside = os::pathFacts(path);
      std::size_t inner = 0;
      if (folderBelow(inside) && !addFolder(walk, path, inside, shownBelow, true, &inner)) {
        listing.others.push_back({path, {}, Message::folderUnlisted, true});
      }
      continue;
    }
    // A folder named like a statement is no statement (with -r, it is a
    // folder below); a dangling link is one the converter cannot open, and
    // it says so with its code.
    Statement statement =
        statementAt(path, settings, plainFile ? plainFileFacts() : os::pathFacts(path));
    if (statement.facts.folder()) {
      std::size_t inner = 0;
      if (recursive && folderBelow(statement.facts) &&
          !addFolder(walk, path, statement.facts, shownBelow, true, &inner)) {
        listing.others.push_back({path, {}, Message::folderUnlisted, true});
      }
      continue;
    }
    ++*found;
    if (statement.facts.tooLong) {
      listing.others.push_back({path, {}, Message::nameTooLong, true});
      continue;
    }
    if (recursive) {
      statement.below = shownBelow;
    }
    listing.statements.push_back(statement);
  }
  return true;
}

}  // namespace

// Every statement the names lead to, in their order. A name that is no
// statement (and no folder) or leads nowhere gets a line of its own, and
// the others are converted all the same: a selection made with Ctrl+A
// holds last month's reports too.
Listing listStatements(const std::vector<std::string>& names, bool recursive) {
  Listing listing;
  Walk walk{listing, {}, false, 0};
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
      const std::size_t before = listing.statements.size();
      std::size_t found = 0;
      if (!addFolder(walk, name, facts, "", recursive, &found)) {
        listing.others.push_back({name, {}, Message::folderUnlisted, true});
        continue;
      }
      if (listing.statements.size() == before && found == 0) {
        // Statements in folders below, which the user may have meant.
        const std::size_t below = recursive ? 0 : statementsUnder(name, false);
        if (below > 0) {
          listing.notes.push_back(messageFor(Message::noStatementsButBelow, escapedName(name)) +
                                  messageFor(Message::statementsBelow, std::to_string(below)));
          listing.statementsLeftBelow = true;
        } else {
          listing.notes.push_back(messageFor(Message::noStatements, escapedName(name)));
        }
      }
      continue;
    }
    if (!isStatementName(name)) {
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
    ++walk.namedStatements;
    lastNamedAFile = true;
  }
  listing.oneStatementAlone = names.size() == 1 && listing.statements.size() == 1 && lastNamedAFile;
  if (repeatsPossible(walk)) {
    identify(listing.statements);
    dropRepeats(listing.statements);
  }
  nameTheLines(listing);
  return listing;
}

}  // namespace tolvek
