// SPDX-License-Identifier: MIT
// A backend's device paths as the build checks them (tests/system/devices.cmake
// compiles this file three ways): complete, it compiles; with a device's
// path left out, or a path for a device no host opens at one, it must not.
#include <iterator>

#include "system/devices.h"

namespace {

constexpr const char* devicePaths[] = {
    nullptr,  // none
    nullptr,  // keyboard
#ifdef TOLVEK_PROBE_SCREEN_PATH
    "/dev/screen",  // screen: opened at no path
#else
    nullptr,  // screen
#endif
    nullptr,  // null
    "/dev/lp0",    "/dev/lp1", "/dev/lp2", "/dev/ttyS0",
#ifndef TOLVEK_PROBE_MISSING_PATH
    "/dev/ttyS1",
#endif
};
static_assert(std::size(devicePaths) == tolvek::os::deviceCount);
static_assert(tolvek::os::pathsWhereOpened(devicePaths));

}  // namespace
