// SPDX-License-Identifier: MIT
#include "fake/fake_os.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "fake/fake_paths.h"
#include "system/error_table.h"
#include "system/file_alias.h"

namespace tolvek {

namespace fake {
namespace {

World theWorld;
os::DeviceFailureHook hook = nullptr;
RunEnder runEnder = nullptr;

// Jumps back to the run's start through the core, past the core's frames and
// the calling service's, which hold nothing to destroy by then.
[[noreturn]] void endRun(int exitStatus) {
  if (runEnder != nullptr) {
    runEnder(exitStatus);
  }
  std::fputs("fake: the process ended outside a run inside the process\n", stderr);
  std::abort();
}

struct OpenFile {
  std::string name;  // key in theWorld.files; empty for a device
  os::Device device = os::Device::none;
  bool writing = false;
  std::size_t position = 0;
};
std::map<os::Handle, OpenFile> handles;
os::Handle nextHandle = 100;

std::string keyFor(const std::string& name) {
  for (const auto& [key, file] : theWorld.files) {
    if (upper(key) == upper(name)) {
      return key;
    }
  }
  return std::string();
}

// Whether another run holds the file (for writing, when `writingOnly`), or
// a handle of this process does, which holds it as a run would.
bool isHeld(const std::string& key, bool writingOnly) {
  for (const auto& [name, writing] : theWorld.heldByAnotherRun) {
    if (upper(name) == upper(key) && (writing || !writingOnly)) {
      return true;
    }
  }
  for (const auto& [handle, open] : handles) {
    if (open.name == key && (open.writing || !writingOnly)) {
      return true;
    }
  }
  return false;
}

// The devices os::openDevice accepts, as the device table has them: the
// keyboard for reading, and those a host opens at a path, either way. The
// converter itself writes to the screen and the null device.
bool isDeviceToOpen(os::Device device, bool forWriting) {
  const os::DeviceRow& row = os::deviceRow(device);
  if (!forWriting && row.reading == os::DeviceRead::standardInput) {
    return true;
  }
  return os::opensAtHostPath(row);
}

// Counts a file service call and applies a planned fault to it. Gives the
// error number to return, or 0.
int serviceCall(const std::string& what) {
  theWorld.calls.push_back(what);
  theWorld.fileCallLog.push_back(what);
  ++theWorld.fileCalls;
  const Fault& fault = theWorld.fault;
  if (fault.callNumber != theWorld.fileCalls) {
    return 0;
  }
  if (fault.deviceKind >= 0 && hook != nullptr) {
    hook(fault.deviceKind);
  }
  return fault.dosError;
}

bool shortWritePlanned(int* accept) {
  const Fault& fault = theWorld.fault;
  if (fault.callNumber == theWorld.fileCalls && fault.acceptBytes >= 0) {
    *accept = fault.acceptBytes;
    return true;
  }
  return false;
}

}  // namespace

void setRunEnder(RunEnder ender) {
  runEnder = ender;
}

Bytes bytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}
std::string stringOf(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

World& world() {
  return theWorld;
}

void resetFakeSystem() {
  theWorld = World();
  handles.clear();
}

void putFile(const std::string& name, const std::string& content, bool readOnly) {
  const std::string existing = keyFor(name);
  FakeFile& file = theWorld.files[existing.empty() ? name : existing];
  file.bytes = bytesOf(content);
  file.readOnly = readOnly;
}

std::string fileContent(const std::string& name) {
  const std::string key = keyFor(name);
  if (key.empty()) {
    throw std::runtime_error("no such fake file: " + name);
  }
  return stringOf(theWorld.files[key].bytes);
}

bool fileExists(const std::string& name) {
  return !keyFor(name).empty();
}

}  // namespace fake

namespace os {

using namespace fake;

namespace {
// An alias's path stands for the name, as in the host backends.
std::string givenName(const char* name) {
  const char* aliased = aliasedPath(name);
  return aliased != nullptr ? std::string(aliased) : std::string(name);
}
}  // namespace

int openFile(const char* name, Handle* handle) {
  const std::string given = givenName(name);
  if (const int error = serviceCall("open " + given)) {
    return error;
  }
  const PathLookup found = lookUpPath(theWorld, given);
  if (found.kind == PathKind::folder) {
    return dos::accessDenied;
  }
  if (found.kind != PathKind::file) {
    return found.kind == PathKind::missing && !found.folderSpelling ? dos::fileNotFound
                                                                    : dos::pathNotFound;
  }
  const std::string& key = found.key;
  if (isHeld(key, true)) {
    return dos::sharingViolation;
  }
  *handle = nextHandle++;
  handles[*handle] = OpenFile{key, Device::none, false, 0};
  ++theWorld.openHandles;
  theWorld.openedForReading.insert(key);
  return 0;
}

int createFile(const char* name, Handle* handle) {
  const std::string given = givenName(name);
  if (const int error = serviceCall("create " + given)) {
    return error;
  }
  const PathLookup found = lookUpPath(theWorld, given);
  if (found.kind == PathKind::noFolder) {
    return dos::pathNotFound;
  }
  // An empty name is no file the host can make.
  if (found.kind == PathKind::missing && found.key.empty()) {
    return dos::fileNotFound;
  }
  const std::string& key = found.key;
  const bool exists = found.kind == PathKind::file;
  if (found.kind == PathKind::folder || found.folderSpelling ||
      (exists && (theWorld.files[key].readOnly || theWorld.openedForReading.count(key) > 0))) {
    return dos::accessDenied;
  }
  if (exists && isHeld(key, false)) {
    return dos::sharingViolation;
  }
  theWorld.files[key].bytes.clear();
  *handle = nextHandle++;
  handles[*handle] = OpenFile{key, Device::none, true, 0};
  ++theWorld.openHandles;
  return 0;
}

int openDevice(Device device, bool forWriting, Handle* handle) {
  if (const int error = serviceCall("device " + std::to_string(static_cast<int>(device)))) {
    return error;
  }
  if (!isDeviceToOpen(device, forWriting)) {
    return dos::unmapped;
  }
  if (device == Device::keyboard && !theWorld.standardInputFile.empty()) {
    theWorld.openedForReading.insert(keyFor(theWorld.standardInputFile));
  }
  *handle = nextHandle++;
  handles[*handle] = OpenFile{std::string(), device, forWriting, 0};
  ++theWorld.openHandles;
  return 0;
}

int readFile(Handle handle, std::uint8_t* buffer, int wanted, int* delivered) {
  *delivered = 0;
  if (const int error = serviceCall("read")) {
    return error;
  }
  auto found = handles.find(handle);
  if (found == handles.end() || found->second.writing) {
    return dos::invalidHandle;
  }
  OpenFile& open = found->second;
  if (deviceRow(open.device).reading == DeviceRead::hostDevice) {
    theWorld.waitsOnDevice = open.device;
    endRun(waitForEverStatus);
  }
  static const Bytes nothing;  // the screen, the null device, the printers
  const Bytes& keyboard = theWorld.standardInputFile.empty()
                              ? theWorld.standardInput
                              : theWorld.files[keyFor(theWorld.standardInputFile)].bytes;
  const DeviceRead reading = deviceRow(open.device).reading;
  const Bytes& source = reading == DeviceRead::diskFile        ? theWorld.files[open.name].bytes
                        : reading == DeviceRead::standardInput ? keyboard
                                                               : nothing;
  const std::size_t left = source.size() > open.position ? source.size() - open.position : 0;
  const std::size_t count = std::min<std::size_t>(left, static_cast<std::size_t>(wanted));
  if (count > 0) {
    std::memcpy(buffer, source.data() + open.position, count);
  }
  open.position += count;
  *delivered = static_cast<int>(count);
  return 0;
}

int writeFile(Handle handle, const std::uint8_t* bytes, int count, int* accepted) {
  *accepted = 0;
  if (const int error = serviceCall("write " + std::to_string(count))) {
    return error;
  }
  auto found = handles.find(handle);
  if (found == handles.end() || !found->second.writing) {
    return dos::invalidHandle;
  }
  int accept = count;
  if (shortWritePlanned(&accept)) {
    accept = std::min(accept, count);
  }
  Bytes& target = found->second.device == Device::none
                      ? theWorld.files[found->second.name].bytes
                      : theWorld.deviceOutput[found->second.device];
  target.insert(target.end(), bytes, bytes + accept);
  *accepted = accept;
  return 0;
}

int closeFile(Handle handle) {
  const int error = serviceCall("close");
  if (handles.erase(handle) == 1) {
    --theWorld.openHandles;
  } else if (error == 0) {
    return dos::invalidHandle;
  }
  return error;
}

void setDeviceFailureHook(DeviceFailureHook newHook) {
  hook = newHook;
}

void prepareProcess() {
  theWorld.processPrepared = true;
}

int majorVersion() {
  return theWorld.majorVersion;
}

bool memoryAvailable(std::int32_t) {
  return theWorld.memoryAvailable;
}

void writeStandardOutput(const std::uint8_t* bytes, int count) {
  theWorld.standardOutput.insert(theWorld.standardOutput.end(), bytes, bytes + count);
}

void writeStandardError(const std::uint8_t* bytes, int count) {
  theWorld.standardError.insert(theWorld.standardError.end(), bytes, bytes + count);
}

bool displayOpen(int* columns) {
  *columns = theWorld.displayColumns;
  return theWorld.hasDisplay;
}
void displaySize(int* rows, int* columns) {
  *rows = theWorld.displayRows;
  *columns = theWorld.displayColumns;
}
void displayClear() {
  theWorld.calls.push_back("display clear");
  theWorld.displayShows.assign(static_cast<std::size_t>(theWorld.displayRows),
                               std::string(static_cast<std::size_t>(theWorld.displayColumns), ' '));
}
void displayPut(int row, int column, std::uint8_t byte) {
  auto& shows = theWorld.displayShows;
  if (shows.size() < static_cast<std::size_t>(row)) {
    shows.resize(static_cast<std::size_t>(row));
  }
  std::string& cells = shows[static_cast<std::size_t>(row - 1)];
  if (cells.size() < static_cast<std::size_t>(column)) {
    cells.resize(static_cast<std::size_t>(column), ' ');
  }
  cells[static_cast<std::size_t>(column - 1)] = static_cast<char>(byte);
}
void displayScroll(int rows, int count) {
  theWorld.calls.push_back("display scroll");
  auto& shows = theWorld.displayShows;
  shows.resize(std::max(shows.size(), static_cast<std::size_t>(rows)));
  for (int row = 1; row <= rows; ++row) {
    shows[static_cast<std::size_t>(row - 1)] =
        row + count <= rows ? shows[static_cast<std::size_t>(row + count - 1)] : std::string();
  }
}
void displayCursor(int row, int column) {
  theWorld.displayCursorRow = row;
  theWorld.displayCursorColumn = column;
}
void displayBeep() {
  theWorld.calls.push_back("display beep");
}
void displayClose(int row, int column, bool textShown) {
  displayCursor(row, column);
  theWorld.displayClosed = true;
  theWorld.displayTextShown = textShown;
}
void displayFailed(int code, int location) {
  theWorld.displayFailures.push_back({code, location, theWorld.displayClosed});
}
void writeConsoleRows(const std::uint8_t* rows, int count) {
  writeStandardError(rows, count);
}

void exitProcess(int status) {
  endRun(status);
}

}  // namespace os

}  // namespace tolvek
