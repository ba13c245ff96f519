// SPDX-License-Identifier: MIT
// The file-name rule: the name as the operating system gets it, or the
// device it denotes. At most 255 bytes, letters a to z raised, nothing
// trimmed; a NUL ends the name; five-byte device prefixes in any case.
#pragma once

#include "failure/locations.h"
#include "system/os.h"
#include "text/text.h"

namespace tolvek {

inline constexpr int maxNameLength = 255;

struct PreparedName {
  char path[maxNameLength + 1];  // zero-terminated, raised
  os::Device device = os::Device::none;
};

// Applies the rule; an empty name ends the run with 64 at `where`.
PreparedName prepareFileName(const Text& name, Location where);

}  // namespace tolvek
