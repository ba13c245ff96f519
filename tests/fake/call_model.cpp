// SPDX-License-Identifier: MIT
#include "fake/call_model.h"

#include <algorithm>
#include <cstddef>

#include "support/fixtures.h"

namespace tolvek::fake {
namespace {

constexpr std::size_t blockSize = 128;
constexpr std::size_t maxLine = 255;
constexpr char carriageReturn = '\x0D';
constexpr char lineFeed = '\x0A';
constexpr char endOfData = '\x1A';

// The file as the reader sees it: bytes are there once the block holding
// them has been read; a short block means nothing follows it.
struct Loader {
  const std::string& file;
  ReadModel& model;
  std::size_t loadedEnd = 0;
  bool fileEnded = false;

  void load(Location site) {
    model.reads.push_back(site);
    const std::size_t delivered = std::min(blockSize, file.size() - loadedEnd);
    loadedEnd += delivered;
    fileEnded = delivered < blockSize;
  }

  // Whether a data byte stands at `offset`, reading blocks for it at `site`.
  bool dataAt(std::size_t offset, Location site) {
    while (offset >= loadedEnd) {
      if (fileEnded) {
        return false;
      }
      load(site);
    }
    return file[offset] != endOfData;
  }
};

bool contains(const std::string& line, const std::string& marker) {
  return line.find(marker) != std::string::npos;
}

bool callShaped(const std::string& line) {
  return line.size() >= 17 && line[2] == '.' && line[5] == '.' && line[13] == ':' &&
         line[16] == ':';
}

ReadModel readsUpTo(const std::string& file, Location openSite, Location atEndSite,
                    Location readSite, int maxLines) {
  ReadModel model;
  Loader loader{file, model};
  loader.load(openSite);
  std::size_t at = 0;
  while (maxLines < 0 || static_cast<int>(model.lines.size()) < maxLines) {
    if (!loader.dataAt(at, atEndSite)) {
      break;
    }
    std::string line;
    while (line.size() < maxLine && loader.dataAt(at, readSite)) {
      const char byte = file[at];
      if (byte == carriageReturn && (line.empty() || line.back() != lineFeed)) {
        ++at;
        while (loader.dataAt(at, readSite) && file[at] == lineFeed) {
          ++at;
        }
        break;
      }
      line.push_back(byte);
      ++at;
    }
    model.lines.push_back(line);
  }
  return model;
}

}  // namespace

ReadModel modelReads(const std::string& file, Location openSite, Location atEndSite,
                     Location readSite) {
  return readsUpTo(file, openSite, atEndSite, readSite, -1);
}

FilterModel modelFilter(const std::vector<std::string>& lines) {
  FilterModel model;
  int lineCount = 0;
  int phoneLinesLeft = 0;
  int stage = 0;
  std::string label;
  for (const std::string& line : lines) {
    ++lineCount;
    ++model.linesRead;
    const std::size_t phone = line.find(fixtures::phoneMarker);
    if (phone != std::string::npos && lineCount < 30) {
      phoneLinesLeft = 5;
      label = line.substr(phone, 22);
    }
    if (phoneLinesLeft != 0 && lineCount < 30) {
      model.reportLines.push_back(Location::phoneBlockWrite);
      --phoneLinesLeft;
      continue;
    }
    if (contains(line, fixtures::infoMarker)) {
      model.reportLines.push_back(Location::infoLineWrite);
      continue;
    }
    if (contains(line, fixtures::balanceMarker) && stage == 0 && lineCount > 70) {
      model.reportLines.push_back(Location::balanceLineWrite);
      stage = 1;
      continue;
    }
    if (lineCount > 56 && lineCount < 86 && stage == 0) {
      model.reportLines.push_back(Location::copiedLineWrite);
      continue;
    }
    if (contains(line, fixtures::titleMarker) && phone != std::string::npos && stage != 2) {
      stage = 2;
      if (line.substr(phone, 22) != label) {
        model.mismatch = true;
        return model;
      }
      model.reportLines.push_back(Location::pageLineWrite);
      model.reportLines.push_back(Location::appendixLineWrite);
      model.reportLines.push_back(Location::titleLineWrite);
      model.reportLines.push_back(Location::columnHeaderWrite);
    }
    if (callShaped(line)) {
      model.reportLines.push_back(Location::callRecordWrite);
    }
  }
  return model;
}

std::string modelStatementLine(const std::string& settings) {
  const ReadModel settingsReads =
      modelReads(settings, Location::settingsOpen, Location::settingsAtEnd, Location::settingsRead);
  std::string named;
  for (const std::string& line : settingsReads.lines) {
    if (contains(line, ".htm")) {
      named = line;
    }
  }
  return named;
}

std::string modelReportLine(const std::string& settings) {
  const ReadModel settingsReads =
      modelReads(settings, Location::settingsOpen, Location::settingsAtEnd, Location::settingsRead);
  std::string named;
  for (const std::string& line : settingsReads.lines) {
    if (!contains(line, ".htm") && contains(line, ".txt")) {
      named = line;
    }
  }
  return named;
}

std::vector<CallSite> attributeCalls(const std::vector<std::string>& log,
                                     const std::string& settings, const std::string& statement,
                                     const std::string& cleanReport, std::string* problem) {
  const ReadModel settingsReads =
      modelReads(settings, Location::settingsOpen, Location::settingsAtEnd, Location::settingsRead);
  const FilterModel filter =
      modelFilter(modelReads(statement, Location::statementOpen, Location::statementAtEnd,
                             Location::statementRead)
                      .lines);
  const ReadModel statementReads =
      readsUpTo(statement, Location::statementOpen, Location::statementAtEnd,
                Location::statementRead, filter.mismatch ? filter.linesRead : -1);

  std::vector<CallSite> sites;
  std::size_t settingsRead = 0;
  std::size_t statementRead = 0;
  std::size_t reportLine = 0;
  std::size_t reportOffset = 0;
  bool lineEndDue = false;
  int opens = 0;
  int closes = 0;
  auto fail = [&](const std::string& why) {
    *problem = "call " + std::to_string(sites.size() + 1) + " (" +
               (sites.size() < log.size() ? log[sites.size()] : std::string("end")) + "): " + why;
    return std::vector<CallSite>();
  };
  for (const std::string& call : log) {
    CallSite site;
    if (call.rfind("open ", 0) == 0) {
      site.where = ++opens == 1 ? Location::settingsOpen : Location::statementOpen;
    } else if (call.rfind("create ", 0) == 0) {
      site.where = Location::reportOpen;
    } else if (call == "read") {
      const bool settingsPhase = opens == 1;
      const std::vector<Location>& reads =
          settingsPhase ? settingsReads.reads : statementReads.reads;
      std::size_t& next = settingsPhase ? settingsRead : statementRead;
      if (next == reads.size()) {
        return fail("more reads than the model has");
      }
      site.where = reads[next++];
    } else if (call.rfind("write ", 0) == 0) {
      const std::size_t count = std::stoul(call.substr(6));
      if (reportOffset + count > cleanReport.size() || reportLine == filter.reportLines.size()) {
        return fail("more writes than the report holds");
      }
      const bool isLineEnd = cleanReport.compare(reportOffset, count, "\r\n") == 0;
      reportOffset += count;
      site.where = filter.reportLines[reportLine];
      if (lineEndDue && !isLineEnd) {
        return fail("a line's bytes without CR LF after them");
      }
      if (isLineEnd) {
        ++reportLine;
        lineEndDue = false;
      } else {
        lineEndDue = true;
      }
    } else if (call == "close") {
      ++closes;
      if (closes == 1) {
        site.where = Location::settingsClose;
      } else if (filter.mismatch) {
        site.ignored = true;
      } else {
        site.where = closes == 2 ? Location::statementClose : Location::reportClose;
      }
    } else {
      return fail("a call the model does not know");
    }
    sites.push_back(site);
  }
  if (settingsRead != settingsReads.reads.size() || statementRead != statementReads.reads.size()) {
    return fail("fewer reads than the model has");
  }
  if (reportLine != filter.reportLines.size() || reportOffset != cleanReport.size()) {
    return fail("fewer report lines than the model has (" + std::to_string(reportLine) + " of " +
                std::to_string(filter.reportLines.size()) + ")");
  }
  if (opens != 2 || closes != 3) {
    return fail("not two opens and three closes");
  }
  return sites;
}

}  // namespace tolvek::fake
