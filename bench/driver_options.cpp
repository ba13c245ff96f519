// SPDX-License-Identifier: MIT
#include "driver_options.h"

#include <cstdlib>

#include "driver_support.h"
#include "support/strict_mode.h"

// A value option that is the last word matches no branch and returns false, so bench_table ends
// with its usage text.
bool readSharedOption(int argc, char** argv, int* at, SharedOptions* options) {
  const std::string arg = argv[*at];
  const bool hasValue = *at + 1 < argc;
  if (arg == "--work" && hasValue) {
    options->work = argv[++*at];
  } else if (arg == "--examples" && hasValue) {
    options->examples = argv[++*at];
  } else if (arg == "--rounds" && hasValue) {
    // Text that is no number becomes 0, which selects the default rounds.
    options->rounds = std::atoi(argv[++*at]);
  } else if (arg == "--seed" && hasValue) {
    options->seed = static_cast<unsigned>(std::strtoul(argv[++*at], nullptr, 10));
  } else if (arg == "--no-instructions") {
    options->instructions = false;
  } else if (arg == "--smoke") {
    options->smoke = true;
  } else if (arg == "--calls") {
    options->calls = true;
  } else {
    return false;
  }
  return true;
}

std::vector<std::string> commaList(const std::string& list) {
  std::vector<std::string> labels;
  // The bound includes list.size() so that a trailing comma still yields its empty label: "a,"
  // gives "a", then "" at position 2, and stops at 3.
  for (std::size_t at = 0; at <= list.size();) {
    std::size_t comma = list.find(',', at);
    if (comma == std::string::npos) {
      comma = list.size();
    }
    labels.push_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  return labels;
}

bool haveStrace() {
  // A missing program makes the shell return a nonzero status, so it counts as absent.
  return std::system("strace -V >/dev/null 2>&1") == 0;
}

bool haveValgrind() {
  return std::system("valgrind --version >/dev/null 2>&1") == 0;
}

void settleCalls(SharedOptions* options) {
  if (!options->calls || haveStrace()) {
    return;
  }
  // Under CI (CI=true) nothing is skipped.
  if (fixtures::strictMode()) {
    die("strace is missing (package strace); under CI (CI=true) that is a failure");
  }
  // Clearing this keeps bench_table from tracing, while callsSkipped lets its smoke run return the
  // skip status instead of 0.
  options->calls = false;
  options->callsSkipped = true;
}

void settleInstructions(SharedOptions* options, bool possible) {
  // The valgrind probe starts a shell, so it comes last.
  if (options->instructions && (!possible || options->smoke || !haveValgrind())) {
    options->instructions = false;
  }
}
