// SPDX-License-Identifier: MIT
// The closing summary of a batch, for a person at a terminal or in the
// program's own window: how many statements were done out of how many, then
// those not done with their reasons, in the order they ran. Scripts that
// read the outcome lines never meet it (statement_mode.cpp shows it only
// where standard output is a terminal).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tolvek {

struct Summary {
  std::size_t done = 0;
  std::size_t total = 0;
  // The first lines of those not done, as their outcome lines read, and
  // how many more there were.
  std::vector<std::string> notDone;
  std::size_t more = 0;
};

// At most this many not-done lines are repeated; the rest are counted.
inline constexpr std::size_t summaryLines = 20;

// One statement (or a name not found) and its outcome line, ended by '\n'.
void countOutcome(Summary& summary, bool done, const std::string& line);

// The summary's text, in the user's language, each line ended by '\n'.
std::string summaryText(const Summary& summary);

}  // namespace tolvek
