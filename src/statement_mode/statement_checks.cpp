// SPDX-License-Identifier: MIT
#include "statement_mode/statement_checks.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "statement_mode/messages.h"
#include "statement_mode/outcome.h"
#include "system/path_names.h"

namespace tolvek {

namespace {

// What a scan of the bytes finds. UTF-8 is checked strictly (no overlong
// forms, no surrogates, nothing past U+10FFFF), as iconv does.
struct ByteScan {
  bool nonAscii = false;
  bool validUtf8 = true;
  int continuationsLeft = 0;
  std::uint8_t lowestNext = 0x80;  // the range of the next continuation byte
  std::uint8_t highestNext = 0xBF;
  bool carriageReturn = false;
  bool lineFeed = false;
  std::uint64_t total = 0;
  // The first bytes, for UTF-16: its byte-order mark, and the NULs at even
  // and at odd positions among the first 512 (the high bytes of Latin text).
  std::uint8_t first[2] = {0, 0};
  int evenNuls = 0;
  int oddNuls = 0;
  // The end of the data, for a statement cut short: its last byte before
  // the end (the file's, or a 1Ah), and whether the line it ends holds a
  // closing tag. The last few bytes, lowered, are where a tag is matched.
  bool dataEnded = false;
  std::uint8_t lastByte = '\n';
  bool closingTagInLine = false;
  char tail[8] = {};
};

constexpr std::uint64_t utf16Window = 512;

// A UTF-16 byte-order mark, in either order, at the start.
bool hasUtf16Mark(const ByteScan& scan) {
  return scan.total >= 2 && ((scan.first[0] == 0xFF && scan.first[1] == 0xFE) ||
                             (scan.first[0] == 0xFE && scan.first[1] == 0xFF));
}

bool savedAsUtf16(const ByteScan& scan) {
  if (hasUtf16Mark(scan)) {
    return true;
  }
  const std::uint64_t looked = scan.total < utf16Window ? scan.total : utf16Window;
  const std::uint64_t even = (looked + 1) / 2;
  const std::uint64_t odd = looked / 2;
  return (even > 0 && 2 * static_cast<std::uint64_t>(scan.evenNuls) >= even) ||
         (odd > 0 && 2 * static_cast<std::uint64_t>(scan.oddNuls) >= odd);
}

void scanUtf8(ByteScan& scan, std::uint8_t byte) {
  if (scan.continuationsLeft > 0) {
    if (byte < scan.lowestNext || byte > scan.highestNext) {
      scan.validUtf8 = false;
      return;
    }
    --scan.continuationsLeft;
    scan.lowestNext = 0x80;
    scan.highestNext = 0xBF;
    return;
  }
  if (byte < 0x80) {
    return;
  }
  if (byte >= 0xC2 && byte <= 0xDF) {
    scan.continuationsLeft = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    scan.continuationsLeft = 2;
    scan.lowestNext = byte == 0xE0 ? 0xA0 : 0x80;
    scan.highestNext = byte == 0xED ? 0x9F : 0xBF;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    scan.continuationsLeft = 3;
    scan.lowestNext = byte == 0xF0 ? 0x90 : 0x80;
    scan.highestNext = byte == 0xF4 ? 0x8F : 0xBF;
  } else {
    scan.validUtf8 = false;
  }
}

// Whether the UTF-16 window (or a byte-order mark) already tells.
bool utf16Known(const ByteScan& scan) {
  return scan.total >= utf16Window || hasUtf16Mark(scan);
}

// Whether nothing later in the file can change what the scan says: it is
// UTF-16, which no other verdict follows; or the UTF-16 window is past, a
// byte that cannot be UTF-8 was seen (a Windows-1251 letter, in a real
// statement, within its first lines), so was a CR, and the data has ended,
// so that its last line is known.
bool verdictFixed(const ByteScan& scan) {
  if (utf16Known(scan) && savedAsUtf16(scan)) {
    return true;
  }
  return scan.total >= utf16Window && !scan.validUtf8 && scan.carriageReturn && scan.dataEnded;
}

// One byte of the data's last line, for its closing tags: the last few
// bytes, lowered, are where a tag is matched.
void feedTag(ByteScan& scan, std::uint8_t byte) {
  for (std::size_t i = 0; i + 1 < sizeof scan.tail; ++i) {
    scan.tail[i] = scan.tail[i + 1];
  }
  scan.tail[sizeof scan.tail - 1] =
      static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
  const std::string_view tail(scan.tail, sizeof scan.tail);
  for (const std::string_view tag : {"</html>", "</body>", "</pre>"}) {
    if (tail.substr(tail.size() - tag.size()) == tag) {
      scan.closingTagInLine = true;
    }
  }
}

// A piece of the data, for its end: where a 1Ah ends it, its last byte, and
// the closing tags of the line that byte ends. Only the bytes after the
// piece's last line end are looked at one by one.
void scanEnd(ByteScan& scan, const std::uint8_t* bytes, int count) {
  const void* mark = std::memchr(bytes, 0x1A, static_cast<std::size_t>(count));
  const int data =
      mark != nullptr ? static_cast<int>(static_cast<const std::uint8_t*>(mark) - bytes) : count;
  if (data > 0) {
    int lineEnd = data - 1;
    while (lineEnd >= 0 && bytes[lineEnd] != '\r' && bytes[lineEnd] != '\n') {
      --lineEnd;
    }
    if (lineEnd >= 0) {
      scan.closingTagInLine = false;
      std::memset(scan.tail, 0, sizeof scan.tail);
    }
    for (int i = lineEnd + 1; i < data; ++i) {
      feedTag(scan, bytes[i]);
    }
    scan.lastByte = bytes[data - 1];
  }
  scan.dataEnded = mark != nullptr;
}

// Cut short: the data's last byte is no line end, and its last line holds
// no closing tag of the page. A cut that falls on a line end cannot be told.
bool cutShort(const ByteScan& scan) {
  return scan.lastByte != '\r' && scan.lastByte != '\n' && !scan.closingTagInLine;
}

bool scanPiece(void* context, const std::uint8_t* bytes, int count) {
  ByteScan& scan = *static_cast<ByteScan*>(context);
  for (int i = 0; i < count && scan.total + static_cast<std::uint64_t>(i) < utf16Window; ++i) {
    const std::uint64_t at = scan.total + static_cast<std::uint64_t>(i);
    if (at < 2) {
      scan.first[at] = bytes[i];
    }
    if (bytes[i] == 0) {
      ++(at % 2 == 0 ? scan.evenNuls : scan.oddNuls);
    }
  }
  scan.total += static_cast<std::uint64_t>(count);
  // The forms, byte by byte, until no later byte can change them: a byte
  // that cannot be UTF-8 (a Windows-1251 letter, in a real statement,
  // within its first lines) and a CR were seen.
  for (int i = 0; i < count && (scan.validUtf8 || !scan.carriageReturn); ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte >= 0x80) {
      scan.nonAscii = true;
    }
    if (byte == '\r') {
      scan.carriageReturn = true;
    } else if (byte == '\n') {
      scan.lineFeed = true;
    }
    if (scan.validUtf8) {
      scanUtf8(scan, byte);
    }
  }
  if (!scan.dataEnded) {
    scanEnd(scan, bytes, count);
  }
  return !verdictFixed(scan);
}

std::string kindName(os::FileKind kind) {
  switch (kind) {
    case os::FileKind::pipe:
      return messageFor(Message::kindPipe);
    case os::FileKind::socket:
      return messageFor(Message::kindSocket);
    case os::FileKind::device:
      return messageFor(Message::kindDevice);
    case os::FileKind::folder:
      return messageFor(Message::kindFolder);
    default:
      return messageFor(Message::kindOther);
  }
}

}  // namespace

std::string notAFileReason(const Statement& statement, const os::PathFacts& report) {
  const std::string reason = statementKindReason(os::openedKind(statement.path));
  return reason.empty() ? reportReason(statement, report) : reason;
}

std::string statementKindReason(os::FileKind kind) {
  if (kind == os::FileKind::loop) {
    return messageFor(Message::linkLoop);
  }
  if (kind != os::FileKind::regular && kind != os::FileKind::missing) {
    return messageFor(Message::isNotAFile, kindName(kind));
  }
  return {};
}

std::string reportReason(const Statement& statement, const os::PathFacts& report) {
  if (report.link) {
    return messageFor(Message::reportIsLink);
  }
  if (!report.exists) {
    return {};
  }
  // A report name that is the short name of a file of another name
  // (BUDG~G5T.TXT of "Budget 2026.txt") leads to that file.
  const std::string own = os::baseName(os::longPathOf(statement.reportPath));
  if (os::nameKey(own) != os::nameKey(os::baseName(statement.reportPath))) {
    return messageFor(Message::overwritesFile, escapedName(own));
  }
  // What the host cannot tell (a name Windows keeps for a device) is the
  // converter's own open to judge, as in a run from the settings file.
  if (report.kind != os::FileKind::regular && report.kind != os::FileKind::missing) {
    return messageFor(Message::reportIsNotAFile, kindName(report.kind));
  }
  return {};
}

namespace {

std::string reasonOf(const ByteScan& scan);

// The reason of the statement's bytes, read through the hold's handle or by
// its name.
std::string unfitOf(const Statement& statement, bool held) {
  if (!statement.facts.regular()) {
    return {};
  }
  ByteScan scan;
  const bool read = held ? os::readHeldStatement(scanPiece, &scan)
                         : os::readPieces(statement.path, scanPiece, &scan);
  return read ? reasonOf(scan) : std::string();
}

}  // namespace

std::string unfitReason(const Statement& statement) {
  return unfitOf(statement, false);
}

std::string heldUnfitReason(const Statement& statement) {
  return unfitOf(statement, true);
}

namespace {

std::string reasonOf(const ByteScan& scan) {
  if (scan.total == 0) {
    return messageFor(Message::statementEmpty);
  }
  // Notepad's "Unicode": every other byte NUL, which the converter would
  // read as one long line of nothing it knows.
  if (savedAsUtf16(scan)) {
    return messageFor(Message::savedAsUtf16);
  }
  // Windows-1251 Cyrillic is almost never valid UTF-8: every capital letter
  // (C0h-DFh) would have to be followed by one of 80h-BFh, which are
  // punctuation and rare letters there.
  std::string reason;
  if (scan.nonAscii && scan.validUtf8 && scan.continuationsLeft == 0) {
    reason = messageFor(Message::savedAsUtf8);
  }
  // The converter ends a line only at CR; without one the whole file is a
  // single line.
  if (!scan.carriageReturn) {
    const std::string lineEnds = messageFor(scan.lineFeed ? Message::lfOnly : Message::noCrLf);
    reason = reason.empty() ? lineEnds : reason + "; " + lineEnds;
  }
  // A copy or a save that broke off: its report would lack calls, and the
  // last one would be cut too.
  if (reason.empty() && cutShort(scan)) {
    reason = messageFor(Message::cutShort);
  }
  return reason;
}

}  // namespace

namespace {

// The first entry of a sorted table with this key and another index than
// `self`, or none (the table's size).
template <typename Key>
std::size_t firstOther(const std::vector<std::pair<Key, std::size_t>>& table, const Key& key,
                       std::size_t self, std::size_t none) {
  auto at = std::lower_bound(table.begin(), table.end(), std::make_pair(key, std::size_t{0}));
  for (; at != table.end() && at->first == key; ++at) {
    if (at->second != self) {
      return at->second;
    }
  }
  return none;
}

// A hash of a report's name key (FNV-1a): equal keys, equal hashes.
std::uint64_t nameHash(const std::string& key) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : key) {
    hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001B3ull;
  }
  return hash;
}

}  // namespace

namespace {

StatementList listOf(const std::vector<Statement>& statements) {
  StatementList list;
  for (const Statement& statement : statements) {
    list.push_back(statement);
  }
  return list;
}

}  // namespace

ReportGuard::ReportGuard(const std::vector<Statement>& statements)
    : ReportGuard(listOf(statements), true) {}

ReportGuard::ReportGuard(StatementList&& statements, bool)
    : owned_(std::move(statements)), statements_(owned_) {
  makeNames();
}

ReportGuard::ReportGuard(const StatementList& statements) : statements_(statements) {
  makeNames();
}

void ReportGuard::makeNames() {
  reportsByName_.reserve(statements_.size());
  for (std::size_t i = 0; i < statements_.size(); ++i) {
    reportsByName_.push_back({nameHash(os::nameKey(statements_.reportPath(i))), i});
    anyLink_ = anyLink_ || statements_.facts(i).link;
  }
  std::sort(reportsByName_.begin(), reportsByName_.end());
}

// The first other statement whose report has the same name key, or none
// (the list's size).
std::size_t ReportGuard::firstByName(std::size_t index) const {
  const std::string key = os::nameKey(statements_.reportPath(index));
  const std::uint64_t hash = nameHash(key);
  auto at = std::lower_bound(reportsByName_.begin(), reportsByName_.end(),
                             std::make_pair(hash, std::size_t{0}));
  for (; at != reportsByName_.end() && at->first == hash; ++at) {
    if (at->second != index && os::nameKey(statements_.reportPath(at->second)) == key) {
      return at->second;
    }
  }
  return statements_.size();
}

void ReportGuard::lookAtFiles() {
  filesKnown_ = true;
  const std::size_t count = statements_.size();
  statementFiles_.assign(count, {});
  statementSeen_.assign(count, false);
  reportFiles_.assign(count, {});
  reportSeen_.assign(count, false);
  std::size_t buckets = 1;
  while (buckets < 2 * count) {
    buckets *= 2;
  }
  reportBuckets_.resize(buckets);
  for (std::size_t i = 0; i < count; ++i) {
    // A statement the listing showed a plain file is looked at now.
    os::PathFacts facts = statements_.facts(i);
    if (!facts.identified) {
      facts = os::pathFacts(std::string(statements_.path(i)));
    }
    if (facts.identified) {
      statementFiles_[i] = {facts.volume, facts.index};
      statementSeen_[i] = true;
      statementsByFile_.push_back({statementFiles_[i], i});
    }
  }
  std::sort(statementsByFile_.begin(), statementsByFile_.end());
  for (std::size_t i = 0; i < count; ++i) {
    lookAtReport(i);
  }
}

std::size_t ReportGuard::bucketOf(const Identity& file) const {
  const std::uint64_t mixed = file.first * 0x9E3779B97F4A7C15ull ^
                              (file.second + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(mixed >> 17) & (reportBuckets_.size() - 1);
}

void ReportGuard::reportWritten(std::size_t index) {
  // Until the tables are made, the report is looked at when they are.
  if (filesKnown_) {
    lookAtReport(index);
  }
}

void ReportGuard::lookAtReport(std::size_t index) {
  if (reportSeen_[index]) {
    std::vector<std::size_t>& bucket = reportBuckets_[bucketOf(reportFiles_[index])];
    const auto at = std::find(bucket.begin(), bucket.end(), index);
    if (at != bucket.end()) {
      *at = bucket.back();
      bucket.pop_back();
    }
    reportSeen_[index] = false;
  }
  // A report name that is a link, or the short name of a file of another
  // name, is refused for that statement alone: it marks no file as the
  // report of it.
  const std::string reportPath = statements_.reportPath(index);
  const os::PathFacts facts = os::pathFacts(reportPath);
  if (facts.identified && !facts.link &&
      os::nameKey(os::baseName(os::longPathOf(reportPath))) ==
          os::nameKey(os::baseName(reportPath))) {
    reportFiles_[index] = {facts.volume, facts.index};
    reportSeen_[index] = true;
    reportBuckets_[bucketOf(reportFiles_[index])].push_back(index);
  }
}

std::string ReportGuard::overwritten(std::size_t index, const os::PathFacts& mine) {
  const Statement self = statements_[index];
  // The folder's own settings file is the user's too: the converter only
  // guards the one it reads.
  const auto settingsFile = [&] {
    return !self.settingsPath.empty() && os::sameFile(mine, os::pathFacts(self.settingsPath));
  };
  // A report of one name, no link, where no statement is named by a link,
  // is no statement's file and no other report's: each of those is another
  // name. Where the host does not tell the names (0), it may be.
  if (!mine.identified || (!mine.link && mine.links == 1 && !anyLink_)) {
    if (settingsFile()) {
      return messageFor(Message::overwritesFile, escapedName(os::baseName(self.settingsPath)));
    }
    const std::size_t first = firstByName(index);
    return first == statements_.size()
               ? std::string()
               : messageFor(Message::overwritesReportOf, escapedName(statements_[first].shown));
  }
  if (!filesKnown_) {
    lookAtFiles();
  }
  const Identity file{mine.volume, mine.index};
  // The statement's own file from the list still holds: no run renames
  // anything onto a .htm name.
  if (statementSeen_[index] && statementFiles_[index] == file) {
    return messageFor(Message::overwritesStatementItself);
  }
  if (settingsFile()) {
    return messageFor(Message::overwritesFile, escapedName(os::baseName(self.settingsPath)));
  }
  const std::size_t none = statements_.size();
  const std::size_t other = firstOther(statementsByFile_, file, index, none);
  if (other != none) {
    return messageFor(Message::overwritesFile, escapedName(statements_[other].shown));
  }
  // The first other statement whose report has the same name, or leads to
  // the same file. A report name that is a link writes no other report: it
  // is refused as a link.
  std::size_t first = firstByName(index);
  if (!mine.link) {
    for (const std::size_t other : reportBuckets_[bucketOf(file)]) {
      // Looked at again before it counts: another run may have replaced
      // that report since, and the system may have given its freed file
      // number to this one.
      if (other != index && other < first && reportFiles_[other] == file &&
          os::sameFile(os::pathFacts(statements_.reportPath(other)), mine)) {
        first = other;
      }
    }
  }
  if (first != none) {
    return messageFor(Message::overwritesReportOf, escapedName(statements_[first].shown));
  }
  return {};
}

}  // namespace tolvek
