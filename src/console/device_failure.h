// SPDX-License-Identifier: MIT
// The device-failure mark and the rule every file operation judges its
// operating-system calls by. The backend reports a failing device through
// answerDeviceFailure in the middle of a call; that mark outranks whatever the
// call itself then returns.
#pragma once

#include "system/error_table.h"

namespace tolvek {

// The converter's answer to a failing device: records the kind (lowest four
// bits) and returns at once, so the call comes back. Nothing is shown, nothing
// is asked, nothing is retried.
void answerDeviceFailure(int kind);

// Puts answerDeviceFailure in force for the rest of the process.
void installDeviceFailureAnswer();

void clearDeviceFailureMark();
// -1 when empty, else the kind 0 to 15.
int deviceFailureMark();

// Makes one operating-system call the way every file operation must: empty
// the mark, call, then judge. Gives 0 on success, otherwise the failure code
// (the device-failure table first, then the error table).
template <typename Call>
int checkSystemCall(Call call) {
  clearDeviceFailureMark();
  const int error = call();
  const int mark = deviceFailureMark();
  if (mark >= 0) {
    return failureCodeForDeviceFailure(mark);
  }
  if (error != 0) {
    return failureCodeForError(error);
  }
  return 0;
}

}  // namespace tolvek
