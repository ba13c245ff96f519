// SPDX-License-Identifier: MIT
// The bundled example's files, as the end-to-end cases start from them.
#pragma once

#include <string>

#include "e2e/run_binary.h"

namespace e2e {

// The bytes of examples/NAME.
inline std::string example(const std::string& name) {
  return readFile(std::string(TOLVEK_EXAMPLES) + "/" + name);
}

}  // namespace e2e
