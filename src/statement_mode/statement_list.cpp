// SPDX-License-Identifier: MIT
#include "statement_mode/statement_list.h"

#include "system/path_names.h"

namespace tolvek {

namespace {

// The report's path a statement's own path gives: its ending (.htm, .html
// in any case) replaced by .txt; empty when it has no such ending.
std::string reportOfPath(std::string_view path) {
  const std::string whole(path);
  std::size_t ending = 0;
  if (os::endsWithIgnoringAsciiCase(whole, ".htm")) {
    ending = 4;
  } else if (os::endsWithIgnoringAsciiCase(whole, ".html")) {
    ending = 5;
  } else {
    return {};
  }
  return whole.substr(0, whole.size() - ending) + ".txt";
}

// Facts the record itself holds: the file not looked at for which it is.
bool plainFacts(const os::PathFacts& facts) {
  return !facts.identified && !facts.refusedAsReport && facts.size == 0 && facts.links == 0 &&
         facts.volume == 0 && facts.index == 0;
}

}  // namespace

std::uint32_t StatementList::tailOf(std::string_view path, std::string_view part) {
  if (part.size() <= path.size() && path.substr(path.size() - part.size()) == part) {
    return static_cast<std::uint32_t>(part.size());
  }
  return none;
}

StatementList::Apart& StatementList::apartOf(Record& record) {
  if (record.apartAt == none) {
    record.apartAt = static_cast<std::uint32_t>(apart_.size());
    apart_.emplace_back();
  }
  return apart_[record.apartAt];
}

void StatementList::push_back(const Statement& statement) {
  Record record;
  record.pathAt = static_cast<std::uint32_t>(bytes_.size());
  record.pathLength = static_cast<std::uint32_t>(statement.path.size());
  bytes_ += statement.path;
  if (statement.settingsPath != settings_.back()) {
    settings_.push_back(statement.settingsPath);
  }
  record.settings =
      statement.settingsPath.empty() ? 0 : static_cast<std::uint32_t>(settings_.size() - 1);
  if (plainFacts(statement.facts)) {
    record.kind = statement.facts.kind;
    record.exists = statement.facts.exists;
    record.link = statement.facts.link;
    record.tooLong = statement.facts.tooLong;
  } else {
    record.factsAt = static_cast<std::uint32_t>(facts_.size());
    facts_.push_back(statement.facts);
  }
  records_.push_back(record);
  const std::size_t index = records_.size() - 1;
  setShown(index, statement.shown);
  Record& added = records_.back();
  added.belowLength = tailOf(statement.path, statement.below);
  if (added.belowLength == none) {
    apartOf(added).ownBelow = true;
    apartOf(added).below = statement.below;
  }
  if (reportOfPath(statement.path) != statement.reportPath) {
    apartOf(added).ownReport = true;
    apartOf(added).reportPath = statement.reportPath;
  }
}

std::string_view StatementList::path(std::size_t index) const {
  const Record& record = records_[index];
  return std::string_view(bytes_).substr(record.pathAt, record.pathLength);
}

std::string_view StatementList::below(std::size_t index) const {
  const Record& record = records_[index];
  if (record.belowLength == none) {
    return apart_[record.apartAt].below;
  }
  const std::string_view whole = path(index);
  return whole.substr(whole.size() - record.belowLength);
}

std::string StatementList::reportPath(std::size_t index) const {
  const Record& record = records_[index];
  if (record.apartAt != none && apart_[record.apartAt].ownReport) {
    return apart_[record.apartAt].reportPath;
  }
  return reportOfPath(path(index));
}

os::PathFacts StatementList::facts(std::size_t index) const {
  const Record& record = records_[index];
  if (record.factsAt != none) {
    return facts_[record.factsAt];
  }
  os::PathFacts facts;
  facts.kind = record.kind;
  facts.exists = record.exists;
  facts.link = record.link;
  facts.tooLong = record.tooLong;
  return facts;
}

Statement StatementList::operator[](std::size_t index) const {
  const Record& record = records_[index];
  Statement statement;
  statement.path = std::string(path(index));
  if (record.shownLength == none) {
    statement.shown = apart_[record.apartAt].shown;
  } else {
    statement.shown = statement.path.substr(statement.path.size() - record.shownLength);
  }
  statement.reportPath = reportPath(index);
  statement.settingsPath = settings_[record.settings];
  statement.facts = facts(index);
  statement.below = std::string(below(index));
  return statement;
}

void StatementList::setShown(std::size_t index, std::string_view shown) {
  Record& record = records_[index];
  record.shownLength = tailOf(path(index), shown);
  if (record.shownLength == none) {
    apartOf(record).ownShown = true;
    apartOf(record).shown = std::string(shown);
  }
}

void StatementList::setFacts(std::size_t index, const os::PathFacts& facts) {
  Record& record = records_[index];
  if (record.factsAt == none) {
    record.factsAt = static_cast<std::uint32_t>(facts_.size());
    facts_.emplace_back();
  }
  facts_[record.factsAt] = facts;
}

void StatementList::drop(const std::vector<bool>& dropped) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (!dropped[i]) {
      records_[kept++] = records_[i];
    }
  }
  records_.resize(kept);
}

}  // namespace tolvek
