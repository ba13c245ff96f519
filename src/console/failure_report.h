// SPDX-License-Identifier: MIT
// The failure report's bytes: "Error", the code in the number form,
// " at pgm-ctr:", the location number in the number form. The number form is
// a blank, the decimal digits without leading zeros, a blank.
#pragma once

#include <cstdint>

namespace tolvek {

// The longest report: a three-digit code and location number 65535.
inline constexpr int maxFailureReportLength = 29;

// Writes the report for `code` (1 to 255) and `location` (0 to 65535) into
// `out` and returns its length.
int formatFailureReport(int code, int location, std::uint8_t out[maxFailureReportLength]);

}  // namespace tolvek
