// SPDX-License-Identifier: MIT
#include "system/error_table.h"

#include <gtest/gtest.h>

namespace tolvek {

namespace {

// Checks failureCodeForError on pairs of DOS error and failure code; several errors share a code,
// and those without one of their own give 51.
TEST(ErrorTable, everyMsDosNumberHasOneCode) {
  const int expected[][2] = {
      {2, 53},  {3, 76},  {4, 67}, {5, 75}, {8, 7},   {15, 53},   {16, 75},
      {17, 74}, {18, 53}, {1, 51}, {6, 51}, {19, 51}, {0x53, 51}, {dos::unmapped, 51}};
  for (const auto& row : expected) {
    EXPECT_EQ(failureCodeForError(row[0]), row[1]) << row[0];
  }
}

}  // namespace

}  // namespace tolvek
