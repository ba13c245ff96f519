// SPDX-License-Identifier: MIT
#include "console/device_failure.h"

#include "system/os.h"

namespace tolvek {

namespace {
int mark = -1;
}

void answerDeviceFailure(int kind) {
  mark = kind & 0x0F;
}

void installDeviceFailureAnswer() {
  os::setDeviceFailureHook(&answerDeviceFailure);
}

void clearDeviceFailureMark() {
  mark = -1;
}

int deviceFailureMark() {
  return mark;
}

}  // namespace tolvek
