// SPDX-License-Identifier: MIT
// An in-memory stand-in for the operating-system services, linked into the
// unit tests in place of a host backend, keeping the contracts of
// system/os.h (tests/system checks it beside the host backend). It needs
// nothing of the converter above the system layer. Files live in a map, the
// process's end (and a read that would wait for ever) ends the run through
// the run ender the harness sets, and every service call is counted so that
// a test can make the Nth one fail. The statement mode's host services
// (system/statement_host.h) stand over the same map
// (fake_statement_host.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "system/os.h"
#include "system/statement_host.h"

namespace tolvek::fake {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text);
std::string stringOf(const Bytes& bytes);

struct FakeFile {
  Bytes bytes;
  bool readOnly = false;
  bool directory = false;  // a folder, as a name in World::folders is
  // Which file it is, as a host's file identity (inode, file index): given
  // when the statement mode's host first looks, kept by a rename.
  std::uint64_t identity = 0;
};

// How the fake ends a run where the host would end the process, or wait for
// ever: the harness (fake_run.h) sets the core's end of a run inside the
// process, which goes back to runWithinProcess and returns only when no run
// is going on. Then, or with no ender set, the fake aborts the process.
using RunEnder = void (*)(int exitStatus);
void setRunEnder(RunEnder ender);

// The exit status a run that waits for ever on a device ends with here
// (World::waitsOnDevice says which device): none a process can end with.
inline constexpr int waitForEverStatus = 256;

// A planned failure of one file service call, counted from 1 over the whole
// run (entry callNumber - 1 of World::fileCallLog). A call with an error
// number does nothing else; a device-failure kind alone is reported to the
// hook and the call then goes through and succeeds (an open hands out its
// handle, a write takes its bytes); a short write takes the first bytes.
struct Fault {
  int callNumber = 0;    // 0: no fault planned
  int dosError = 0;      // returned by the call, when not 0
  int deviceKind = -1;   // reported to the device-failure hook during the call, when >= 0
  int acceptBytes = -1;  // a write accepts only this many bytes, when not -1
};

struct World {
#ifdef _WIN32
  static constexpr bool ignoresCaseByDefault = true;
#else
  static constexpr bool ignoresCaseByDefault = false;
#endif
  // Names are looked up ignoring ASCII case, as the host backends do.
  std::map<std::string, FakeFile> files;
  std::set<std::string> folders;  // folders other than the current one
  Bytes standardInput;
  Bytes standardOutput;
  Bytes standardError;
  std::map<os::Device, Bytes> deviceOutput;
  int majorVersion = 5;
  bool memoryAvailable = true;
  bool hasDisplay = false;
  int displayColumns = 80;
  int displayRows = 25;  // a test may change the size between console operations
  // What the display shows, a string of cells per row, and where its cursor
  // stands; displayClose records whether the run showed text.
  std::vector<std::string> displayShows;
  int displayCursorRow = 0;
  int displayCursorColumn = 0;
  bool displayClosed = false;
  // displayFailed's code and location number, in turn, and whether the
  // display had closed by then
  struct DisplayFailure {
    int code;
    int location;
    bool afterClose;
  };
  std::vector<DisplayFailure> displayFailures;
  bool displayTextShown = false;
  // Every service call in order, as "open NAME", "read", "write N", ...
  std::vector<std::string> calls;
  int fileCalls = 0;  // file service calls so far (open, create, read, write, close)
  // The file service calls alone, in order, in the same form as `calls`;
  // entry N - 1 is the call that Fault::callNumber N fails.
  std::vector<std::string> fileCallLog;
  Fault fault;
  int openHandles = 0;
  // Files openFile opened, by key, and standard input's file once the
  // keyboard is opened: createFile refuses them, as the hosts refuse a
  // report that is another name for an input.
  std::set<std::string> openedForReading;
  // Files other runs hold, by name, and whether they write them: openFile
  // refuses a file another run writes, createFile any file another run
  // holds, with the sharing violation the hosts give.
  std::map<std::string, bool> heldByAnotherRun;
  // The file standard input is, when not empty; else standardInput's bytes.
  std::string standardInputFile;
  bool processPrepared = false;
  // The device a read waited on for ever: a serial port nobody sends on,
  // where the host's read waits for a byte, so the run went no further.
  std::optional<os::Device> waitsOnDevice;

  // The statement mode's host (fake_statement_host.cpp). Its paths compare
  // letter case as the host the fake is built for does (Windows ignores
  // it), with '/' or that host's separator between the parts.
  bool namesIgnoreCase = ignoresCaseByDefault;
  // Symbolic links: a name and the name it leads to (nothing there: a
  // dangling link; round to itself: a loop).
  std::map<std::string, std::string> links;
  // Names of what is neither file nor folder: a named pipe, socket, device.
  std::map<std::string, os::FileKind> otherKinds;
  std::vector<std::string> arguments;  // what programArguments gives
  std::size_t readPieceSize = 4096;    // readPieces hands the bytes in pieces of this size
  std::string draftInHand;             // holdReport's, until put in place or removed
  std::string reportInHand;            // the report it is for
  // The statement as holdReport found it, for placeReport's look at it.
  std::optional<FakeFile> statementAtHold;
  std::string statementAtHoldPath;
  int draftsMade = 0;
  bool replaceFails = false;     // placeReport's rename fails
  std::string interruptMessage;  // watchInterrupt's, once watched
  // interruptRequested answers yes from its Nth question on (0: never).
  int interruptAtAsk = 0;
  int interruptAsks = 0;
  bool standardOutputFails = false;       // writeText's standard output is a closed pipe
  bool outputIsTerminal = false;          // what outputIsTerminal answers
  std::vector<std::string> heldOutcomes;  // holdOutcomes's prompts
  struct ClosingHint {
    int code;
    int location;
    std::string text;
  };
  std::vector<ClosingHint> closingHints;  // setClosingHint's, in turn
  std::uint64_t identitiesGiven = 0;
};

World& world();

// A fresh world with no files, no open handles and no planned fault. The
// converter's own state is reset by resetWorld (fake/fake_run.h).
void resetFakeSystem();

// Adds or replaces a file.
void putFile(const std::string& name, const std::string& content, bool readOnly = false);

// The file's bytes as a string; the test fails if there is no such file.
std::string fileContent(const std::string& name);
bool fileExists(const std::string& name);

}  // namespace tolvek::fake
