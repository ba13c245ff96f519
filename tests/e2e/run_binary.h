// SPDX-License-Identifier: MIT
// Runs the real converter in a scratch folder, in a new session with no
// controlling terminal, and collects what it left behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "failure/locations.h"

namespace e2e {

using tolvek::Location;

struct RunResult {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
};

// A fresh empty folder under the system's temporary folder, removed by the
// destructor.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

// The child always starts with the default signal dispositions, as from a
// shell: a limit or a pipe must not kill the converter.
struct RunOptions {
  std::string input;                 // standard input
  std::string inputFile;             // else, when not empty, this file is standard input
  bool asNobody = false;             // run as the user nobody, without groups (needs root)
  std::string binary;                // the program to run, when not the converter under test
  long fileSizeLimit = -1;           // RLIMIT_FSIZE in the child, when not -1
  bool closeOutputAndError = false;  // descriptors 1 and 2 closed in the child
  bool outputToClosedPipe = false;   // standard output a pipe nobody reads any more
  std::string outputFile;            // else, when not empty, standard output goes here
  // When not 0: the child is killed by SIGALRM after this many seconds, so
  // that a run that would wait for ever fails its test instead of holding it.
  unsigned timeLimit = 0;
  // LC_ALL in the child (unset when empty); LOCPATH too when not empty.
  // The caller's own locale variables never reach the child (useLocaleOf).
  std::string locale = "C.UTF-8";
  std::string localePath;
  // Further variables for the child, NAME=VALUE; NAME alone unsets it.
  std::vector<std::string> environment;
  // Signals the child starts with ignored, as nohup or a shell leaves them.
  std::vector<int> ignoredSignals;
  // The file mode creation mask in the child, when not -1.
  int umask = -1;
};

// In a child about to start a program: the locale variables the options
// give and none of the caller's (LANG, LANGUAGE, LOCPATH and every LC_
// one), so that no test hangs on the builder's locale.
void useLocaleOf(const RunOptions& options);

// Runs the binary with `folder` as its working directory.
RunResult runConverter(const std::string& folder, const RunOptions& options = {});

// The same with `arguments` after the program's name.
RunResult runConverterWithArguments(const std::string& folder,
                                    const std::vector<std::string>& arguments,
                                    const RunOptions& options = {});

// The same in a scratch folder, as most statement-mode tests call it.
inline RunResult runIn(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                       const RunOptions& options = {}) {
  return runConverterWithArguments(folder.path(), arguments, options);
}

// A converter started and not yet ended: its standard input is a pipe the
// test writes to, a piece at a time, so that the run waits in a read where
// the test wants it. The destructor kills a run still going.
class StartedRun {
 public:
  explicit StartedRun(const std::string& folder, const RunOptions& options = {});
  ~StartedRun();
  StartedRun(const StartedRun&) = delete;
  StartedRun& operator=(const StartedRun&) = delete;

  void feed(const std::string& bytes);
  // Ends the input and waits for the end of the run.
  RunResult finish();
  // Kills the run at once and waits for it.
  void kill();

 private:
  int pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
};

// A converter started with arguments and not waited for: the test looks at
// its output as it comes and sends it signals. Standard input is empty.
// The destructor kills a run still going.
class BackgroundRun {
 public:
  BackgroundRun(const std::string& folder, const std::vector<std::string>& arguments,
                const RunOptions& options = {});
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  // Waits, up to `seconds`, until standard output holds `text`; false when
  // it never did.
  bool awaitOutput(const std::string& text, double seconds = 60);
  void signal(int number);
  // Waits for the end of the run.
  RunResult finish();
  // The process started (the program itself, or what runs it).
  pid_t pid() const { return pid_; }

 private:
  int pid_ = -1;
  int output_ = -1;
  int error_ = -1;
};

// Waits until `ready` holds, for at most a minute (a first start of Wine
// may take long); false when it never did.
template <typename Ready>
bool waitUntil(Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Path of the converter under test.
std::string converterPath();

// Whether the converter under test is the Windows build (run under Wine by
// the windows tier, which says so in TOLVEK_BINARY_OS).
bool binaryIsWindows();

// Whether it is the WebAssembly build under Node.js (the web tier).
bool binaryIsNode();

// Standard error for a failure report when there is no terminal: the report
// row (fixtures::failureRows).
std::string failureRows(int code, Location where);

// Makes the locale LANGUAGE_TERRITORY.CHARMAP (say "ru_RU", "KOI8-R") with
// localedef in `folder`, for RunOptions::localePath, and gives its name;
// empty when this machine cannot (no localedef or no locale sources: Debian
// package locales).
std::string makeLocale(const std::string& folder, const std::string& language,
                       const std::string& charmap);

// Reads a whole file; empty when it does not exist.
std::string readFile(const std::string& path);

// Every entry under a folder: its kind, permission bits, time of last change
// and bytes (through links), so that a file written again with the same bytes
// counts as changed.
struct Entry {
  bool folder = false;
  unsigned mode = 0;
  long long modified = 0;
  std::string bytes;
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot snapshotOf(const ScratchFolder& folder);

// Expects nothing but `report` (when not empty) to have been created,
// removed or changed.
void expectOnlyReportChanged(const Snapshot& before, const Snapshot& after,
                             const std::string& report);

}  // namespace e2e
