// SPDX-License-Identifier: MIT
// The statement mode's host services (system/statement_host.h) over the
// fake's world: its files and folders, and the links, other kinds of file,
// arguments and interrupt a test puts there. A path's parts are joined by
// '/' or by the separator of the host the fake is built for, and compared
// in that host's letter-case rule (World::namesIgnoreCase); a link's
// target is a path from the current folder, as every fake name is.
#include <algorithm>
#include <functional>
#include <set>

#include "fake/fake_os.h"
#include "system/display_charset.h"
#include "system/failure_codes.h"
#include "system/path_names.h"
#include "system/statement_host.h"

namespace tolvek::os {

using namespace fake;

namespace {

// Links followed before one counts as a loop, as a host's limit does.
constexpr int linksFollowed = 8;

// The path with '/' between its parts, without "./" before them or a
// separator after them: the spelling a name is compared in.
std::string spelled(const std::string& path) {
  std::string plain = path;
  for (char& c : plain) {
    if (c == pathSeparator()) {
      c = '/';
    }
  }
  while (plain.size() > 2 && plain.compare(0, 2, "./") == 0) {
    plain.erase(0, 2);
  }
  while (plain.size() > 1 && plain.back() == '/') {
    plain.pop_back();
  }
  return plain;
}

// The bytes in the host's letter-case rule.
std::string folded(const std::string& name) {
  std::string key = name;
  if (world().namesIgnoreCase) {
    for (char& c : key) {
      if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
      }
    }
  }
  return key;
}

// The spelling in the host's letter-case rule.
std::string compared(const std::string& path) {
  return folded(spelled(path));
}

template <typename Map>
auto entryAt(Map& map, const std::string& path) {
  const std::string key = compared(path);
  for (auto at = map.begin(); at != map.end(); ++at) {
    if (compared(at->first) == key) {
      return at;
    }
  }
  return map.end();
}

bool isFolderName(const std::string& path) {
  const std::string key = compared(path);
  if (key == "." || key == "/") {
    return true;
  }
  for (const std::string& folder : world().folders) {
    if (compared(folder) == key) {
      return true;
    }
  }
  const auto file = entryAt(world().files, path);
  return file != world().files.end() && file->second.directory;
}

// What a path leads to once its links are followed.
struct Reached {
  FileKind kind = FileKind::missing;
  FakeFile* file = nullptr;  // a regular file's entry
  std::string name;          // the name reached, as compared
};

Reached reach(const std::string& path) {
  std::string name = path;
  for (int followed = 0;; ++followed) {
    const auto link = entryAt(world().links, name);
    if (link == world().links.end()) {
      break;
    }
    if (followed == linksFollowed) {
      Reached loop;
      loop.kind = FileKind::loop;
      return loop;
    }
    name = link->second;
  }
  Reached reached;
  reached.name = compared(name);
  if (isFolderName(name)) {
    reached.kind = FileKind::folder;
    return reached;
  }
  const auto other = entryAt(world().otherKinds, name);
  if (other != world().otherKinds.end()) {
    reached.kind = other->second;
    return reached;
  }
  const auto file = entryAt(world().files, name);
  if (file != world().files.end()) {
    reached.kind = FileKind::regular;
    reached.file = &file->second;
  }
  return reached;
}

// The folder part of a path, as the draft's name is put in it.
std::string folderPart(const std::string& path) {
  return path.substr(0, nameStart(path));
}

// What a host's identity is for files: the entry's own, given once, so that
// a rename carries it; the name's for folders and the other kinds, which
// never move here.
constexpr std::uint64_t filesVolume = 1;
constexpr std::uint64_t namesVolume = 2;

}  // namespace

std::vector<std::string> programArguments(int, char**) {
  return world().arguments;
}

PathFacts pathFacts(const std::string& path) {
  PathFacts facts;
  // As POSIX file systems do: no part of a name over 255 bytes.
  for (std::size_t at = 0, part = 0; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/' || path[at] == '\\') {
      if (at - part > 255) {
        facts.tooLong = true;
        return facts;
      }
      part = at + 1;
    }
  }
  facts.link = entryAt(world().links, path) != world().links.end();
  const Reached reached = reach(path);
  facts.kind = reached.kind;
  facts.exists = facts.link || reached.kind != FileKind::missing;
  if (reached.kind == FileKind::missing || reached.kind == FileKind::loop) {
    return facts;
  }
  facts.identified = true;
  facts.refusedAsReport = reached.file != nullptr && reached.file->readOnly;
  if (reached.file != nullptr) {
    if (reached.file->identity == 0) {
      reached.file->identity = ++world().identitiesGiven;
    }
    facts.size = reached.file->bytes.size();
    facts.volume = filesVolume;
    facts.index = reached.file->identity;
  } else {
    facts.volume = namesVolume;
    facts.index = std::hash<std::string>()(reached.name);
  }
  return facts;
}

std::string longPathOf(const std::string& path) {
  return path;  // no short names here
}

bool sameFile(const PathFacts& a, const PathFacts& b) {
  return a.identified && b.identified && a.volume == b.volume && a.index == b.index;
}

std::string nameKey(const std::string& path) {
  if (!world().namesIgnoreCase) {
    return path;
  }
  std::string key = compared(path);
  for (char& c : key) {
    if (c == '/') {
      c = pathSeparator();
    }
  }
  return key;
}

bool listFolder(const std::string& path, std::vector<std::string>* names,
                std::vector<std::string>*) {
  const Reached reached = reach(path);
  if (reached.kind != FileKind::folder) {
    return false;
  }
  const std::string& folder = reached.name;
  const std::string prefix = folder == "." ? std::string() : folder + "/";
  std::set<std::string> found;
  const auto look = [&](const std::string& name) {
    const std::string plain = spelled(name);
    if (plain.size() <= prefix.size() || folded(plain.substr(0, prefix.size())) != prefix) {
      return;
    }
    const std::string rest = plain.substr(prefix.size());
    if (rest.find('/') == std::string::npos) {
      found.insert(rest);
    }
  };
  for (const auto& [name, file] : world().files) {
    look(name);
  }
  for (const std::string& name : world().folders) {
    look(name);
  }
  for (const auto& [name, target] : world().links) {
    look(name);
  }
  for (const auto& [name, kind] : world().otherKinds) {
    look(name);
  }
  names->insert(names->end(), found.begin(), found.end());
  return true;
}

// The fake tells no name apart by its listing: every name is looked at.
bool listFolderTelling(const std::string& path, FolderNames* names,
                       std::vector<std::string>* unopenable) {
  return listFolderUntold(path, names, unopenable);
}

FileKind openedKind(const std::string& path) {
  return reach(path).kind;
}

bool readPieces(const std::string& path,
                bool (*piece)(void* context, const std::uint8_t* bytes, int count), void* context) {
  const Reached reached = reach(path);
  if (reached.file == nullptr) {
    return false;
  }
  const Bytes& bytes = reached.file->bytes;
  const std::size_t size = world().readPieceSize > 0 ? world().readPieceSize : 1;
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    const std::size_t count = std::min(size, bytes.size() - at);
    if (!piece(context, bytes.data() + at, static_cast<int>(count))) {
      break;
    }
  }
  return true;
}

// As the host the fake is built for separates a path's parts.
char pathSeparator() {
#ifdef _WIN32
  return '\\';
#else
  return '/';
#endif
}

bool refusedAsReport(const std::string& path) {
  const Reached reached = reach(path);
  return reached.file != nullptr && reached.file->readOnly;
}

int holdReport(const std::string& statementPath, const std::string& reportPath,
               std::string* draftPath) {
  const std::string folder = folderPart(reportPath);
  if (!folder.empty() && !isFolderName(folder)) {
    return failure::pathNotFound;
  }
  // Another run's hold on the report, by any spelling of its name.
  for (const auto& [name, writing] : world().heldByAnotherRun) {
    if (pathFacts(reportPath).exists && nameKey(name) == nameKey(reportPath)) {
      return failure::systemError;
    }
  }
  const auto statement = entryAt(world().files, statementPath);
  world().statementAtHold =
      statement != world().files.end() ? std::optional<FakeFile>(statement->second) : std::nullopt;
  world().statementAtHoldPath = statementPath;
  for (;;) {
    const std::string draft =
        folder + ".tolvek_m-unfinished-report-" + std::to_string(++world().draftsMade);
    if (!pathFacts(draft).exists) {
      world().files[draft] = FakeFile();
      world().draftInHand = draft;
      world().reportInHand = reportPath;
      *draftPath = draft;
      return 0;
    }
  }
}

FileKind heldStatementKind() {
  return openedKind(world().statementAtHoldPath);
}

bool readHeldStatement(bool (*piece)(void* context, const std::uint8_t* bytes, int count),
                       void* context) {
  return readPieces(world().statementAtHoldPath, piece, context);
}

std::uint64_t draftSize() {
  const auto draft = entryAt(world().files, world().draftInHand);
  return draft != world().files.end() ? draft->second.bytes.size() : 0;
}

int placeReport() {
  const std::string draftPath = world().draftInHand;
  const std::string reportPath = world().reportInHand;
  const auto statement = entryAt(world().files, world().statementAtHoldPath);
  const bool unchanged = !world().statementAtHold ||
                         (statement != world().files.end() &&
                          statement->second.identity == world().statementAtHold->identity &&
                          statement->second.bytes == world().statementAtHold->bytes);
  if (!unchanged) {
    dropReport();
    return placeStatementChanged;
  }
  const auto draft = entryAt(world().files, draftPath);
  if (world().replaceFails || draft == world().files.end() || isFolderName(reportPath)) {
    dropReport();
    return failure::accessDenied;
  }
  world().draftInHand.clear();
  world().reportInHand.clear();
  const FakeFile moved = draft->second;
  world().files.erase(draft);
  // A rename replaces the name: a link of that name too, not what it leads to.
  const auto link = entryAt(world().links, reportPath);
  if (link != world().links.end()) {
    world().links.erase(link);
  }
  const auto old = entryAt(world().files, reportPath);
  if (old != world().files.end()) {
    world().files.erase(old);
  }
  world().files[reportPath] = moved;
  return 0;
}

void dropReport() {
  const auto draft = entryAt(world().files, world().draftInHand);
  if (draft != world().files.end()) {
    world().files.erase(draft);
  }
  world().draftInHand.clear();
  world().reportInHand.clear();
}

void letEndingsCome() {}

bool outputIsTerminal() {
  return world().outputIsTerminal;
}

void watchInterrupt(const std::string& message) {
  world().interruptMessage = message;
}

bool interruptRequested() {
  ++world().interruptAsks;
  return world().interruptAtAsk > 0 && world().interruptAsks >= world().interruptAtAsk;
}

int interruptedStatus() {
  return 130;
}

void forgetOpenedFiles() {
  world().openedForReading.clear();
}

void setClosingHint(int code, int location, std::string (*text)()) {
  world().closingHints.push_back({code, location, text != nullptr ? text() : std::string()});
}

void holdOutcomes(const std::string& prompt) {
  world().heldOutcomes.push_back(prompt);
}

// The fake reads English and shows text as UTF-8.
bool userLanguageIsRussian() {
  return false;
}

bool canShowCyrillic() {
  return true;
}

std::string userText(const std::string& windows1251) {
  DisplayCharset utf8;
  utf8Charset(utf8);
  return encodeConsoleRows(utf8, reinterpret_cast<const std::uint8_t*>(windows1251.data()),
                           static_cast<int>(windows1251.size()));
}

bool writeText(bool toError, const std::string& text) {
  if (!toError && world().standardOutputFails) {
    return false;
  }
  Bytes& stream = toError ? world().standardError : world().standardOutput;
  stream.insert(stream.end(), text.begin(), text.end());
  return true;
}

// No character set here: the rows arrive as the console's own bytes.
void statementConsole(const std::string&, const std::vector<std::uint8_t>&) {}
// The outcome lines are what is looked at.
void statementOutcome(OutcomeKind, const std::string&, const std::string&) {}

}  // namespace tolvek::os
