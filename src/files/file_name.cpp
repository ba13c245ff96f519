// SPDX-License-Identifier: MIT
#include "files/file_name.h"

#include <cstring>

#include "failure/fail_run.h"

namespace tolvek {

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
    // The device table's prefixes (system/devices.h); a disk file has none.
    for (const os::DeviceRow& row : os::deviceTable) {
      if (row.prefix[0] != '\0' && std::memcmp(prepared.path, row.prefix, 5) == 0) {
        prepared.device = row.device;
        break;
      }
    }
  }
  return prepared;
}

}  // namespace tolvek
