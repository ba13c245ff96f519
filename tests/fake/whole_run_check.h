// SPDX-License-Identifier: MIT
// One whole run over arbitrary input bytes on the fake backend, and the
// checks every run must pass whatever its input: it ends through normalEnd
// with a known exit status, every report it leaves is a sequence of CR
// LF-ended lines, nothing stays open, the store is given back, the inputs are
// unchanged, and a run that ends normally or at a mismatch makes exactly the
// calls the call model predicts. With a fault planned, the faulted run must
// also pass the fault sweep's checks. The fuzz target and the corpus replay
// test share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fake/fake_os.h"

namespace tolvek::fake {

// How input bytes become the run's files and, possibly, a fault:
// - a first byte of 0 gives the fixed settings "s.htm" CR LF "r.txt" CR LF
//   and makes the rest the statement S.HTM;
// - a first byte of FFh gives the same settings and plans one fault from the
//   next three bytes (call number, way of failing, bytes a short write
//   accepts); the rest is the statement;
// - any other first byte n makes the next n bytes (or fewer, at the end) the
//   settings file and the rest the statement.
struct RunInput {
  std::string settings;
  std::string statement;
  Fault fault;                // callNumber 0: none
  bool reportExists = false;  // with a fault: an older report is there first
};
RunInput splitInput(const std::uint8_t* data, std::size_t size);

// Runs the converter on the input and gives what went wrong, or "".
std::string checkWholeRun(const std::uint8_t* data, std::size_t size);

}  // namespace tolvek::fake
