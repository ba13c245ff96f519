// SPDX-License-Identifier: MIT
// What is kept from the converter because it would do harm: a statement in
// a form it reads as a near-empty page (empty, UTF-8, UTF-16, lines without
// CR), a statement or report that is no regular file (a pipe would hold the
// run), and a report that would overwrite an input or another statement's
// report. Each check names what it found; nothing is written for such a
// statement.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "statement_mode/statement_list.h"
#include "system/statement_host.h"

namespace tolvek {

// Why the statement or its report is no file the statement mode may read
// or replace, or empty: a statement that is a named pipe, socket, device or
// folder (judged on a handle opened without waiting) or a link in a loop; a
// report name that is a symbolic link, or leads to anything but a regular
// file. A statement that cannot be opened is left to the converter, which
// names its own failure. `report` is what the report's name leads to now.
std::string notAFileReason(const Statement& statement, const os::PathFacts& report);

// The two halves of notAFileReason: the statement's, from what it was found
// to be, and the report's.
std::string statementKindReason(os::FileKind kind);
std::string reportReason(const Statement& statement, const os::PathFacts& report);

// Why the statement is in no form the converter reads, joined by "; ", or
// empty. Only a regular file that can be read is looked at: anything else
// the converter opens itself and names its own failure.
std::string unfitReason(const Statement& statement);

// The same of the statement the host holds (os::holdReport), read through
// the handle the conversion reads.
std::string heldUnfitReason(const Statement& statement);

// Every statement of one command line, so that each report can be checked
// against all of them: by name (in the host's letter-case rule) and by the
// file it leads to.
class ReportGuard {
 public:
  explicit ReportGuard(const StatementList& statements);
  explicit ReportGuard(const std::vector<Statement>& statements);

  // What the report of statement `index` would overwrite ("the statement
  // itself", another statement's name, "the report of" another), in the
  // user's language, or empty; `report` is what its name leads to now.
  std::string overwritten(std::size_t index, const os::PathFacts& report);

  // After statement `index`'s run: its report may now exist, or lead
  // elsewhere.
  void reportWritten(std::size_t index);

 private:
  // Sorted tables of (key, statement index), searched by halves: the
  // product links against the C library alone, so no tree or hash table of
  // the standard library.
  using Identity = std::pair<std::uint64_t, std::uint64_t>;
  std::size_t bucketOf(const Identity& file) const;
  ReportGuard(StatementList&& statements, bool owned);
  void makeNames();
  std::size_t firstByName(std::size_t index) const;
  void lookAtFiles();
  void lookAtReport(std::size_t index);
  StatementList owned_;  // the statements given as a vector
  const StatementList& statements_;
  // The report names by a hash of their key, so that the table holds no
  // second copy of the names.
  std::vector<std::pair<std::uint64_t, std::size_t>> reportsByName_;
  // A statement named by a link: its file may be a report of one name.
  bool anyLink_ = false;
  // The files' tables, made at the first report that may be another
  // statement or another's report: which file each statement is, what each
  // report led to when last seen, and the statements by it in buckets, so
  // that a report written changes its entry at a cost that does not grow
  // with the list.
  bool filesKnown_ = false;
  std::vector<Identity> statementFiles_;
  std::vector<bool> statementSeen_;
  std::vector<std::pair<Identity, std::size_t>> statementsByFile_;
  std::vector<Identity> reportFiles_;
  std::vector<bool> reportSeen_;
  std::vector<std::vector<std::size_t>> reportBuckets_;
};

}  // namespace tolvek
