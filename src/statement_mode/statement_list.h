// SPDX-License-Identifier: MIT
// One statement of the command line (Statement), and the list of them
// packed so that a long list costs little beside its names: every path in
// one growing byte buffer and a small record each; what few statements
// need more (facts looked at, a report named apart from the statement) is
// kept aside. A statement is made whole one at a time, as it is converted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/statement_host.h"

namespace tolvek {

struct Statement {
  std::string path;          // as the host opens it
  std::string shown;         // as its outcome line names it
  std::string reportPath;    // the same base name with .txt, beside it
  std::string settingsPath;  // the folder's tolvek_m.ini (any case), or empty
  os::PathFacts facts;       // taken when the list was made
  // Its path below the folder given, when a walk with -r found it: its line
  // shows that, since its own name may repeat in other folders.
  std::string below;
};

class StatementList {
 public:
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  // Room for `more` statements, so that the records grow once a folder.
  void reserve(std::size_t more) { records_.reserve(records_.size() + more); }
  void push_back(const Statement& statement);

  // Statement `index` made whole.
  Statement operator[](std::size_t index) const;
  // Its parts, without making it whole.
  std::string_view path(std::size_t index) const;
  std::string_view below(std::size_t index) const;
  std::string reportPath(std::size_t index) const;
  os::PathFacts facts(std::size_t index) const;

  void setShown(std::size_t index, std::string_view shown);
  void setFacts(std::size_t index, const os::PathFacts& facts);
  // Only the statements not `dropped` stay, in their order.
  void drop(const std::vector<bool>& dropped);

 private:
  static constexpr std::uint32_t none = 0xFFFFFFFFu;
  // The parts of a statement that are not the last bytes of its path.
  struct Apart {
    bool ownReport = false;
    std::string reportPath;
    bool ownShown = false;
    std::string shown;
    bool ownBelow = false;
    std::string below;
  };
  struct Record {
    std::uint32_t pathAt = 0;  // in bytes_
    std::uint32_t pathLength = 0;
    // Shown and below: the path's last bytes (none: kept apart).
    std::uint32_t shownLength = 0;
    std::uint32_t belowLength = 0;
    std::uint32_t settings = 0;  // in settings_
    std::uint32_t factsAt = none;
    std::uint32_t apartAt = none;
    os::FileKind kind = os::FileKind::missing;
    bool exists = false;
    bool link = false;
    bool tooLong = false;
  };
  // Where `part` lies as the path's last bytes, or none.
  static std::uint32_t tailOf(std::string_view path, std::string_view part);
  Apart& apartOf(Record& record);
  std::string bytes_;
  std::vector<Record> records_;
  std::vector<std::string> settings_ = {std::string()};
  std::vector<os::PathFacts> facts_;
  std::vector<Apart> apart_;
};

}  // namespace tolvek
