// SPDX-License-Identifier: MIT
// The devices a file name can denote, in one table: the prefix that names
// each, how a slot reads it, how it writes it and where a writing slot's
// lines go. The file-name rule, the file table and the fake backend read
// this table; every host backend keeps the paths it opens devices at in an
// array indexed by Device, checked against the table at compile time. A new
// device is one enumerator, one row, and its path on each host: whatever of
// these is missing fails the build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvek::os {

// Devices a file name can denote; `none` is an ordinary disk file.
enum class Device : std::uint8_t {
  none,
  keyboard,
  screen,
  null,
  printer1,
  printer2,
  printer3,
  serial1,
  serial2,
  count,  // not a device: how many there are, for the checks below
};

// How a slot opens the device for reading.
enum class DeviceRead : std::uint8_t {
  diskFile,       // an existing file (os::openFile)
  standardInput,  // the process's standard input (os::openDevice)
  hostDevice,     // the host's device at its path (os::openDevice)
  refused,        // the device gives no bytes: failure 54 at the open
};

// How a slot opens the device for writing.
enum class DeviceWrite : std::uint8_t {
  diskFile,    // a file created or emptied (os::createFile)
  hostDevice,  // the host's device at its path (os::openDevice)
  noHandle,    // nothing is opened; the lines go where WrittenTo says
};

// What a writing slot does with its lines.
enum class WrittenTo : std::uint8_t {
  systemHandle,  // written to the file or device opened
  screen,        // each line is shown as a console line
  dropped,       // each line goes nowhere
  refusedLater,  // the open succeeds, the first line fails with 54
};

struct DeviceRow {
  char prefix[6];  // five bytes, raised, then a NUL; empty for a disk file
  Device device;
  DeviceRead reading;
  DeviceWrite writing;
  WrittenTo writtenTo;
};

// One row per device, in the order of Device. The screen, the null device
// and the printers give no bytes; the keyboard takes none, which its first
// line finds out.
inline constexpr DeviceRow deviceTable[] = {
    {"", Device::none, DeviceRead::diskFile, DeviceWrite::diskFile, WrittenTo::systemHandle},
    {"KYBD:", Device::keyboard, DeviceRead::standardInput, DeviceWrite::noHandle,
     WrittenTo::refusedLater},
    {"SCRN:", Device::screen, DeviceRead::refused, DeviceWrite::noHandle, WrittenTo::screen},
    {"NULL:", Device::null, DeviceRead::refused, DeviceWrite::noHandle, WrittenTo::dropped},
    {"LPT1:", Device::printer1, DeviceRead::refused, DeviceWrite::hostDevice,
     WrittenTo::systemHandle},
    {"LPT2:", Device::printer2, DeviceRead::refused, DeviceWrite::hostDevice,
     WrittenTo::systemHandle},
    {"LPT3:", Device::printer3, DeviceRead::refused, DeviceWrite::hostDevice,
     WrittenTo::systemHandle},
    {"COM1:", Device::serial1, DeviceRead::hostDevice, DeviceWrite::hostDevice,
     WrittenTo::systemHandle},
    {"COM2:", Device::serial2, DeviceRead::hostDevice, DeviceWrite::hostDevice,
     WrittenTo::systemHandle},
};

inline constexpr std::size_t deviceCount = sizeof deviceTable / sizeof deviceTable[0];

constexpr std::size_t deviceIndex(Device device) {
  return static_cast<std::size_t>(device);
}

constexpr bool rowsInDeviceOrder() {
  for (std::size_t i = 0; i < deviceCount; ++i) {
    if (deviceIndex(deviceTable[i].device) != i) {
      return false;
    }
  }
  return true;
}
static_assert(deviceCount == deviceIndex(Device::count), "every Device needs its row");
static_assert(rowsInDeviceOrder(), "the rows stand in the order of Device");

// A device's row; there is one for every device, so there is no fallback.
constexpr const DeviceRow& deviceRow(Device device) {
  return deviceTable[deviceIndex(device)];
}

// Whether the host opens the device at a path of its own (os::openDevice),
// for reading or for writing.
constexpr bool opensAtHostPath(const DeviceRow& row) {
  return row.reading == DeviceRead::hostDevice || row.writing == DeviceWrite::hostDevice;
}

// For a backend's array of device paths, indexed by Device: a path for every
// device opened at one, none for the others. With the size check beside it:
//   static_assert(std::size(devicePaths) == os::deviceCount);
//   static_assert(os::pathsWhereOpened(devicePaths));
template <typename Path, std::size_t N>
constexpr bool pathsWhereOpened(const Path (&paths)[N]) {
  if (N != deviceCount) {
    return false;
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (opensAtHostPath(deviceTable[i]) != (paths[i] != nullptr)) {
      return false;
    }
  }
  return true;
}

}  // namespace tolvek::os
