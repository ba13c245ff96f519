// SPDX-License-Identifier: MIT
// libFuzzer target: the statement mode as the product runs it, on the real
// POSIX backend (locks, the look-up ignoring letter case, the aliases, the
// drafts and their rename) and with the reset between statements, in a
// scratch folder made from the input (statement_input.h). Each statement
// done must have the report a lone run from a settings file writes for it,
// in a fresh folder; its other outcomes must agree with that run too. No
// file but a report of a statement done may change, no draft may stay and
// no descriptor may stay open. A broken rule aborts, so libFuzzer keeps the
// input as a crash.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/statement_mode.h"
#include "console/device_failure.h"
#include "files/run_frame.h"
#include "run/run_sequence.h"
#include "scratch_tree.h"
#include "statement_input.h"
#include "system/os.h"

namespace tolvek::fuzz {
namespace {

std::string base;  // this process's temporary folder: the runs' folders and their streams
int savedOutput = -1;
int savedError = -1;
int startFolder = -1;  // where libFuzzer reads its inputs and writes its findings

[[noreturn]] void finding(const std::string& what) {
  dprintf(savedError, "tolvek_m statement-mode fuzz finding: %s\n", what.c_str());
  // libFuzzer writes the input where it was started.
  if (::fchdir(startFolder) != 0) {
    dprintf(savedError, "tolvek_m statement-mode fuzz: the start folder is gone\n");
  }
  removeTree(base);
  std::abort();
}

struct LoneRun {
  int status = -1;
  std::string report;  // R.TXT, empty when there is none
};

// The statement alone, as a user converts it by hand: a fresh folder with it
// and the settings file naming it and its report, and one run of the
// settings-file path in a fresh process's state.
LoneRun loneRun(const std::string& statement) {
  const std::string folder = base + "/lone";
  StatementInput files;
  files.files.push_back({"s.htm", FileKind::regular, statement, ""});
  files.files.push_back({"tolvek_m.ini", FileKind::regular, "s.htm\r\nr.txt\r\n", ""});
  if (!makeTree(folder, files) || ::chdir(folder.c_str()) != 0) {
    finding("cannot make the lone run's folder");
  }
  std::vector<std::uint8_t> console;
  startFreshRun(&console);
  LoneRun run;
  run.status = runWithinProcess(runConverter).exitStatus;
  startFreshRun(nullptr);
  run.report = bytesThrough("R.TXT").value_or("");
  if (::chdir(base.c_str()) != 0) {
    finding("cannot leave the lone run's folder");
  }
  removeTree(folder);
  return run;
}

struct ModeRun {
  int status = -1;
  std::string output;
};

// The statement mode on `arguments` in the current folder, its standard
// output and error caught in files beside the scratch folder.
ModeRun modeRun(const std::vector<std::string>& arguments) {
  const std::string outputPath = base + "/output";
  const int output = ::open(outputPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int error =
      ::open((base + "/error").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output < 0 || error < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
      ::dup2(error, STDERR_FILENO) < 0) {
    finding("cannot catch the standard streams");
  }
  ModeRun run;
  run.status = runStatementMode(arguments);
  ::dup2(savedOutput, STDOUT_FILENO);
  ::dup2(savedError, STDERR_FILENO);
  ::close(output);
  ::close(error);
  run.output = bytesThrough(outputPath).value_or("");
  return run;
}

// A spelling of a path as the tree names it: no "./", no empty parts; a
// bare name of the subfolder's statements (from its listing) is in it.
std::string treePath(const std::string& spelled) {
  std::string path;
  std::size_t at = 0;
  while (at <= spelled.size()) {
    std::size_t end = spelled.find('/', at);
    if (end == std::string::npos) {
      end = spelled.size();
    }
    const std::string part = spelled.substr(at, end - at);
    if (!part.empty() && part != ".") {
      path += (path.empty() ? "" : "/") + part;
    }
    at = end + 1;
  }
  if (path == "d.htm" || path == "D.HTM") {
    return std::string(subfolder) + "/" + path;
  }
  return path;
}

bool startsWith(const std::string& text, const std::string& lead) {
  return text.rfind(lead, 0) == 0;
}

// What each path led to before the run, through links.
using Contents = std::map<std::string, std::optional<std::string>>;

// The path in the tree a path leads to through its links.
std::string linkedPath(const Tree& tree, std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    const auto found = tree.find(path);
    if (found == tree.end() || found->second.kind != 'l') {
      break;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    path = std::filesystem::path(folder + found->second.content).lexically_normal().string();
  }
  return path;
}

bool endsWithHtm(const std::string& name) {
  if (name.size() < 4) {
    return false;
  }
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return end == ".htm";
}

// What one outcome line says of its name.
enum class Said { converted, notDone, skipped };

// A line of a name that is no statement to convert: one not found is in no
// folder of the tree (a dangling link is found: it is there); one skipped is
// there and names no statement.
bool nameLine(const std::string& name, const std::string& outcome, const Tree& before, Said* said) {
  const std::string path = treePath(name);
  if (outcome == "not found" || outcome == "not found: the name is too long") {
    if (before.count(path) != 0 && !name.empty()) {
      finding("not found, but it is there: " + name);
    }
    *said = Said::notDone;
    return true;
  }
  if (outcome == "skipped: not a statement (.htm)") {
    const auto entry = before.find(path);
    if (entry == before.end() || entry->second.kind == 'd' || endsWithHtm(name)) {
      finding("skipped, but it is no other file: " + name);
    }
    *said = Said::skipped;
    return true;
  }
  if (outcome == "the folder cannot be read") {
    *said = Said::notDone;
    return true;
  }
  return false;
}

// One outcome line's statement against its lone run. Gives the report's
// path when the statement is done, else empty.
// `replaced`: the reports of the statements done before this one.
std::string checkOutcome(const std::string& line, const std::string& work, const Tree& before,
                         const Contents& contents, const std::set<std::string>& replaced,
                         Said* said) {
  const std::size_t colon = line.find(": ");
  if (colon == std::string::npos) {
    finding("an outcome line without its name: " + line);
  }
  const std::string statement = treePath(line.substr(0, colon));
  const std::string outcome = line.substr(colon + 2);
  *said = Said::notDone;
  if (nameLine(line.substr(0, colon), outcome, before, said)) {
    return std::string();
  }
  if (before.count(statement) == 0) {
    finding("an outcome for a statement that is not there: " + line);
  }
  const std::string report = statement.substr(0, statement.size() - 4) + ".txt";
  // A statement linked to the report of one done before it reads that
  // report as it was written.
  const std::string read = linkedPath(before, statement);
  const std::optional<std::string> bytes =
      replaced.count(read) != 0 ? bytesThrough(work + "/" + read) : contents.at(statement);
  if (!bytes) {
    if (outcome == "done") {
      finding("done, but no file to read: " + line);
    }
    return std::string();
  }
  const LoneRun lone = loneRun(*bytes);
  const bool loneDone = lone.status == 0 && !lone.report.empty();
  const auto old = before.find(report);
  const bool readOnlyReport =
      old != before.end() && old->second.kind == 'f' && (old->second.mode & 0200) == 0;
  if (outcome == "done") {
    if (!loneDone) {
      finding("done, but the lone run ends with " + std::to_string(lone.status) + ": " + line);
    }
    const std::optional<std::string> written = bytesThrough(work + "/" + report);
    if (!written || *written != lone.report) {
      finding("the report differs from the lone run's: " + line);
    }
    *said = Said::converted;
    return report;
  }
  if (startsWith(outcome, "refused") && lone.status != 1) {
    finding("refused, but the lone run ends with " + std::to_string(lone.status) + ": " + line);
  }
  if (startsWith(outcome, "not converted: the statement has no telephone head") &&
      (lone.status != 0 || !lone.report.empty())) {
    finding("no telephone head, but the lone run wrote a report: " + line);
  }
  if (startsWith(outcome, "failed with code ")) {
    const int code = std::atoi(outcome.c_str() + 17);
    if (!(code == 75 && readOnlyReport) && code != lone.status) {
      finding("failed, but the lone run ends with " + std::to_string(lone.status) + ": " + line);
    }
  } else if (loneDone && !startsWith(outcome, "not converted: ")) {
    finding("the lone run is done, the statement mode not: " + line);
  }
  return std::string();
}

void checkInput(const StatementInput& input) {
  const int descriptors = openDescriptors();
  const std::string work = base + "/work";
  if (!makeTree(work, input) || ::chdir(work.c_str()) != 0) {
    finding("cannot make the scratch folder");
  }
  const Tree before = treeOf(work);
  Contents contents;
  for (const auto& [path, entry] : before) {
    contents[path] = bytesThrough(work + "/" + path);
  }
  const ModeRun mode = modeRun(input.arguments);
  const Tree after = treeOf(work);
  std::set<std::string> replaced;
  int lines = 0;  // of statements and names that count: all but the skipped
  int done = 0;
  int converting = 0;  // lines of statements the mode went on to convert
  for (std::size_t at = 0; at < mode.output.size();) {
    std::size_t end = mode.output.find('\n', at);
    if (end == std::string::npos) {
      finding("an outcome line without its line end");
    }
    const std::string line = mode.output.substr(at, end - at);
    at = end + 1;
    Said said = Said::notDone;
    const std::string report = checkOutcome(line, work, before, contents, replaced, &said);
    if (said != Said::skipped) {
      ++lines;
    }
    if (said == Said::converted) {
      ++done;
      replaced.insert(report);
    }
    const std::size_t colon = line.find(": ");
    const std::string outcome = line.substr(colon + 2);
    if (said == Said::converted ||
        (said == Said::notDone && outcome != "not found" &&
         outcome != "not found: the name is too long" && outcome != "the folder cannot be read")) {
      ++converting;
    }
  }
  // Status 2 converts nothing; otherwise 0 exactly when every statement
  // and name that counts is done.
  if (mode.status == exitWrongArguments ? converting != 0 : (mode.status == 0) != (done == lines)) {
    finding("exit status " + std::to_string(mode.status) + " after " + std::to_string(done) +
            " of " + std::to_string(lines) + " statements done");
  }
  for (const Tree* tree : {&before, &after}) {
    for (const auto& [path, entry] : *tree) {
      const auto was = before.find(path);
      const auto is = after.find(path);
      const bool same = was != before.end() && is != after.end() && was->second == is->second;
      if (!same && replaced.count(path) == 0) {
        finding(path + (is == after.end()     ? " is gone"
                        : was == before.end() ? " was made"
                                              : " changed"));
      }
    }
  }
  if (::fchdir(startFolder) != 0) {
    finding("cannot leave the scratch folder");
  }
  removeTree(work);
  const int left = openDescriptors();
  if (left != descriptors) {
    finding(std::to_string(left - descriptors) + " descriptors left open");
  }
}

}  // namespace
}  // namespace tolvek::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace tolvek;
  // The messages in English, whatever the builder's locale.
  ::setenv("LC_ALL", "C", 1);
  fuzz::base = fuzz::makeTemporaryFolder();
  fuzz::savedOutput = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  fuzz::savedError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  fuzz::startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fuzz::base.empty() || fuzz::savedOutput < 0 || fuzz::savedError < 0 ||
      fuzz::startFolder < 0) {
    std::fputs("tolvek_m statement-mode fuzz: no temporary folder\n", stderr);
    std::abort();
  }
  // A sanitizer's report reaches the terminal while a run's standard error
  // is caught.
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fuzz::savedError)));
  std::atexit([] { fuzz::removeTree(fuzz::base); });
  os::prepareProcess();
  installDeviceFailureAnswer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvek::fuzz::checkInput(tolvek::fuzz::readStatementInput(data, size));
  return 0;
}
