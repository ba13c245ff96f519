// SPDX-License-Identifier: MIT
// The bundled example's files, for the unit tests that run whole statements
// over the fake (TOLVEK_EXAMPLES is the examples/ folder, set by the build).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace fixtures {

// The bytes of examples/NAME.
inline std::string example(const std::string& name) {
  std::ifstream in(std::string(TOLVEK_EXAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace fixtures
