// SPDX-License-Identifier: MIT
// The statements the end-to-end cases start from: the bundled example's
// files, and a statement refused for a telephone mismatch.
#pragma once

#include <string>

#include "e2e/run_binary.h"
#include "support/fixtures.h"

namespace e2e {

// The bytes of examples/NAME.
inline std::string example(const std::string& name) {
  return readFile(std::string(TOLVEK_EXAMPLES) + "/" + name);
}

// Fills `folder` as a run from the settings file finds it: `settings` as
// its tolvek_m.ini (the example's own unless told) and the example's
// statement.htm.
inline void writeExampleRun(const ScratchFolder& folder,
                            const std::string& settings = example("tolvek_m.ini")) {
  folder.write("tolvek_m.ini", settings);
  folder.write("statement.htm", example("statement.htm"));
}

// The example with its last call line (the last line that begins with a
// date) given `copies` more times after it: a statement large enough (some
// 90 bytes a copy) for a signal to come in the middle of its conversion.
inline std::string largeStatement(int copies) {
  const std::string statement = example("statement.htm");
  std::size_t lineStart = std::string::npos;
  for (std::size_t at = 0; at < statement.size(); at = statement.find('\n', at) + 1) {
    if (statement.size() - at > 10 && statement[at + 2] == '.' && statement[at + 5] == '.' &&
        statement[at] >= '0' && statement[at] <= '9') {
      lineStart = at;
    }
    if (statement.find('\n', at) == std::string::npos) {
      break;
    }
  }
  const std::size_t lineEnd = statement.find('\n', lineStart) + 1;
  const std::string line = statement.substr(lineStart, lineEnd - lineStart);
  std::string large = statement.substr(0, lineEnd);
  large.reserve(statement.size() + line.size() * static_cast<std::size_t>(copies));
  for (int i = 0; i < copies; ++i) {
    large += line;
  }
  return large + statement.substr(lineEnd);
}

// A statement whose call sheet names another telephone than its head, and
// the report the converter leaves of it: the phone block and the
// information line, nothing of the call sheet.
struct Mismatch {
  std::string statement;
  std::string report;
};

// The outcome line's text for a read-only report: the cause, and what to do.
inline const std::string readOnlyRefused =
    "failed with code 75 (report cannot be written: it is read-only: clear its read-only mark, or "
    "delete it)";

// The outcome line's text for that statement: both labels, as it holds them.
inline const std::string mismatchRefused =
    "refused: the telephone numbers differ: 3452 41-27-93 in the head, 3452 41-27-39 in the call "
    "sheet";

inline Mismatch mismatchStatement() {
  Mismatch made;
  for (int number = 1; number <= 45; ++number) {
    std::string line = "line " + std::to_string(number);
    if (number == 3) {
      line = "  " + fixtures::phoneMarker + " 3452 41-27-93  account 4471";
    } else if (number == 20) {
      line = "         " + fixtures::infoMarker + " for March 2026";
    } else if (number == 40) {
      line = "   " + fixtures::titleMarker + " " + fixtures::phoneMarker + " 3452 41-27-39";
    } else if (number == 41) {
      line = "05.03.2026 07:55:21  3452412755  G   AB      305          6     0.00  2.70      2.70";
    }
    if (number >= 3 && number <= 7) {
      made.report += line + "\r\n";
    } else if (number == 20) {
      made.report += fixtures::infoMarker + " for March 2026\r\n";
    }
    made.statement += line + "\r\n";
  }
  return made;
}

}  // namespace e2e
