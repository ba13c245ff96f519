// SPDX-License-Identifier: MIT
#include "console/failure_report.h"

#include <cstring>

namespace tolvek {

namespace {

int putNumberForm(unsigned number, std::uint8_t* out) {
  char digits[8];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  int at = 0;
  out[at++] = ' ';
  while (count > 0) {
    out[at++] = static_cast<std::uint8_t>(digits[--count]);
  }
  out[at++] = ' ';
  return at;
}

}  // namespace

int formatFailureReport(int code, int location, std::uint8_t out[maxFailureReportLength]) {
  int at = 0;
  std::memcpy(out + at, "Error", 5);
  at += 5;
  at += putNumberForm(static_cast<unsigned>(code) & 0xFFu, out + at);
  std::memcpy(out + at, " at pgm-ctr:", 12);
  at += 12;
  at += putNumberForm(static_cast<unsigned>(location) & 0xFFFFu, out + at);
  return at;
}

}  // namespace tolvek
