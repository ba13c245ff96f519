// SPDX-License-Identifier: MIT
#include "files/file_name.h"

#include <cstring>

#include "failure/fail_run.h"

namespace tolvek {

namespace {

struct DevicePrefix {
  char bytes[6];
  os::Device device;
};

constexpr DevicePrefix devicePrefixes[] = {
    {"KYBD:", os::Device::keyboard}, {"SCRN:", os::Device::screen},
    {"NULL:", os::Device::null},     {"LPT1:", os::Device::printer1},
    {"LPT2:", os::Device::printer2}, {"LPT3:", os::Device::printer3},
    {"COM1:", os::Device::serial1},  {"COM2:", os::Device::serial2},
};

}  // namespace

PreparedName prepareFileName(const Text& name, Location where) {
  const int length = name.length() < maxNameLength ? name.length() : maxNameLength;
  if (length <= 0) {
    failRun(failure::emptyName, where);
  }
  PreparedName prepared;
  for (int i = 0; i < length; ++i) {
    std::uint8_t byte = name.bytes()[i];
    if (byte >= 'a' && byte <= 'z') {
      byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
    }
    prepared.path[i] = static_cast<char>(byte);
  }
  prepared.path[length] = '\0';
  if (length >= 5) {
    for (const DevicePrefix& prefix : devicePrefixes) {
      if (std::memcmp(prepared.path, prefix.bytes, 5) == 0) {
        prepared.device = prefix.device;
        break;
      }
    }
  }
  return prepared;
}

}  // namespace tolvek
