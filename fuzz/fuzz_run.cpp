// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary settings files and statements through the
// whole run on the fake backend (see fake/whole_run_check.h for how the
// input bytes become the two files). Any broken rule aborts, so libFuzzer
// keeps the input as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fake/whole_run_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = tolvek::fake::checkWholeRun(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "tolvek_m fuzz finding: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
