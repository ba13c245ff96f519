// SPDX-License-Identifier: MIT
// The Win32 error table (system/win32/win32_errors.h): pure numbers, so it runs
// with the unit tests on every host, the Windows build under Wine included.
// Each case is judged as a file operation judges a failed call.
#include "system/win32/win32_errors.h"

#include <gtest/gtest.h>

#include "console/device_failure.h"
#include "system/error_table.h"

namespace tolvek {
namespace {

using win32::Operation;

struct ErrorCase {
  Operation operation;
  unsigned long win32Error;
  int dosError;     // 0: no error for this operation
  int deviceKind;   // -1: none reported
  int failureCode;  // 0: the operation ends well
};

// The failure code a call gets that reports `meaning` through the hook and
// its result, as the backend does.
int judged(const win32::ErrorMeaning& meaning) {
  return checkSystemCall([&] {
    if (meaning.deviceKind >= 0) {
      answerDeviceFailure(meaning.deviceKind);
    }
    return meaning.dosError;
  });
}

TEST(Win32Errors, mapToDosNumbersAndDeviceKinds) {
  const ErrorCase cases[] = {
      {Operation::open, 2, 2, -1, 53},                              // file not found
      {Operation::open, 3, 3, -1, 76},                              // path not found
      {Operation::open, 4, 4, -1, 67},                              // too many open files
      {Operation::create, 5, 5, -1, 75},                            // access denied
      {Operation::read, 6, 6, -1, 51},                              // invalid handle
      {Operation::open, 8, 8, -1, 7},                               // not enough memory
      {Operation::open, 15, 15, -1, 53},                            // invalid drive
      {Operation::create, 17, 17, -1, 74},                          // not the same device
      {Operation::open, 18, 18, -1, 53},                            // no more files
      {Operation::create, 19, dos::unmapped, 0, 70},                // write-protected
      {Operation::openDeviceForWriting, 21, dos::unmapped, 2, 71},  // not ready
      {Operation::read, 23, dos::unmapped, 4, 72},                  // data error (CRC)
      {Operation::read, 27, dos::unmapped, 8, 72},                  // sector not found
      {Operation::write, 28, dos::unmapped, 9, 27},                 // out of paper
      {Operation::write, 31, dos::unmapped, 12, 57},                // general failure
      {Operation::open, 32, dos::unmapped, 13, 51},                 // sharing violation
      {Operation::open, 34, dos::unmapped, 15, 51},                 // wrong disk
      {Operation::open, 123, 2, -1, 53},                            // invalid name
      {Operation::create, 161, 3, -1, 76},                          // bad path name
      {Operation::open, 206, 3, -1, 76},                            // name too long
      {Operation::close, 87, dos::unmapped, -1, 51},  // invalid parameter: no MS-DOS number
  };
  for (const ErrorCase& c : cases) {
    const win32::ErrorMeaning meaning = win32::meaningOf(c.operation, c.win32Error);
    EXPECT_EQ(meaning.dosError, c.dosError) << "error " << c.win32Error;
    EXPECT_EQ(meaning.deviceKind, c.deviceKind) << "error " << c.win32Error;
    EXPECT_EQ(judged(meaning), c.failureCode) << "error " << c.win32Error;
  }
}

TEST(Win32Errors, aFullDiskAndTheEndOfTheDataDependOnTheOperation) {
  const ErrorCase cases[] = {
      {Operation::write, 112, 0, -1, 0},    // disk full: a short write
      {Operation::write, 39, 0, -1, 0},     // handle disk full: the same
      {Operation::create, 112, 5, -1, 75},  // no room for the new entry
      {Operation::open, 39, 5, -1, 75},
      {Operation::close, 112, 5, -1, 75},
      {Operation::read, 112, 5, -1, 75},
      {Operation::read, 38, 0, -1, 0},                 // handle end of file: the end of the data
      {Operation::read, 109, 0, -1, 0},                // broken pipe: the writer has gone
      {Operation::write, 109, dos::unmapped, -1, 51},  // writing into a pipe nobody reads
      {Operation::open, 38, dos::unmapped, -1, 51},
      {Operation::write, 5, 5, -1, 75},  // no full disk: the write fails
      {Operation::read, 2, 2, -1, 53},   // no end of the data: the read fails
  };
  for (const ErrorCase& c : cases) {
    const win32::ErrorMeaning meaning = win32::meaningOf(c.operation, c.win32Error);
    EXPECT_EQ(meaning.dosError, c.dosError)
        << "error " << c.win32Error << " operation " << static_cast<int>(c.operation);
    EXPECT_EQ(meaning.deviceKind, c.deviceKind) << "error " << c.win32Error;
    EXPECT_EQ(judged(meaning), c.failureCode) << "error " << c.win32Error;
  }
}

// A report the statement mode cannot hold or put in place fails with the
// code a run from the settings file gives for the same cause.
TEST(Win32Errors, aReportThatCannotBePlacedHasTheSettingsRunsCode) {
  const struct {
    unsigned long win32Error;
    int failureCode;
  } cases[] = {
      {19, 70},             // write-protected
      {112, 61},            // disk full
      {39, 61},             // handle disk full
      {32, 51},             // sharing violation: another run holds it
      {33, 51},             // lock violation
      {5, 75},              // access denied
      {2, 75},              // not found: the folder is gone
      {3, 75},   {87, 75},  // anything else
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win32::placeFailureOf(c.win32Error), c.failureCode) << "error " << c.win32Error;
  }
}

}  // namespace
}  // namespace tolvek
