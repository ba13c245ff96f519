// SPDX-License-Identifier: MIT
// The statements a command line names: each statement given, the statements
// of each folder given (and, with -r, of every folder below it), each once,
// with the name its outcome line shows; and a line of its own for each
// name that is no statement to convert.
#pragma once

#include <string>
#include <vector>

#include "statement_mode/messages.h"
#include "statement_mode/statement_checks.h"
#include "statement_mode/statement_list.h"

namespace tolvek {

// A name of the command line that is no statement to convert, with the
// line it gets: it is said before the conversions, in the order given.
struct NameLine {
  std::string path;  // as given
  std::string shown;
  Message what;
  bool notDone;  // counts against the status, as a statement not done does
};

struct Listing {
  StatementList statements;
  std::vector<NameLine> others;
  // Lines for standard error, said before everything else: a folder that
  // holds no statement.
  std::vector<std::string> notes;
  bool anyStatementOrFolder = false;
  bool oneStatementAlone = false;  // a single argument, and it names a statement
  // A folder given holds no statement, but folders below it do: the run is
  // not what the user meant.
  bool statementsLeftBelow = false;
};

// Whether a name is a statement's: it ends with .htm or .html, in any case.
bool isStatementName(const std::string& name);

// Every statement the names lead to, in their order. `recursive`: a folder
// gives the statements of every folder below it too (not through links to
// folders), each named on its line by its path below the folder given.
Listing listStatements(const std::vector<std::string>& names, bool recursive);

}  // namespace tolvek
