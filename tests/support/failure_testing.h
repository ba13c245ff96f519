// SPDX-License-Identifier: MIT
// Test hooks of the failure leaf: call sites that only tests use, outside
// the converter's table, so no failure report of a real run can name them.
#pragma once

#include "failure/locations.h"

namespace tolvek {

inline constexpr Location testSite = static_cast<Location>(65000);
inline constexpr Location testSite2 = static_cast<Location>(65001);
inline constexpr Location testSite3 = static_cast<Location>(65002);

}  // namespace tolvek
