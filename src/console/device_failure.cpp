// SPDX-License-Identifier: MIT
#include "console/device_failure.h"

#include "system/os.h"

namespace tolvek {

namespace {
// The state a run leaves here, in one record reset by assignment.
struct DeviceFailureState {
  int mark = -1;
};
DeviceFailureState state;
}  // namespace

void answerDeviceFailure(int kind) {
  state.mark = kind & 0x0F;
}

void installDeviceFailureAnswer() {
  os::setDeviceFailureHook(&answerDeviceFailure);
}

void clearDeviceFailureMark() {
  state = DeviceFailureState{};
}

int deviceFailureMark() {
  return state.mark;
}

}  // namespace tolvek
