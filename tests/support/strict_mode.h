// SPDX-License-Identifier: MIT
// Strict mode for the test programs, as for the test tiers
// (tools/tier-lib.sh): under CI (CI=true) a test whose tools are missing
// fails instead of skipping, so that a lost install step cannot pass unseen.
#pragma once

#include <cstdlib>
#include <cstring>

namespace fixtures {

inline bool strictMode() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace fixtures
