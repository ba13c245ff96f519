// SPDX-License-Identifier: MIT
// libFuzzer target: the statement mode as the product runs it, on the real
// POSIX backend (locks, the look-up ignoring letter case, the aliases, the
// drafts and their rename) and with the reset between statements, in a
// scratch folder made from the input (statement_input.h), its outcome lines
// shown in the character set the input chooses. Each statement done must
// have the report a lone run from a settings file writes for it, in a fresh
// folder; its other outcomes must agree with that run too. Every line the
// mode writes must be made of the catalogue's texts in that set, and the
// usage and the version are given only to a lone --help and --version. No
// file but a report of a statement done may change, no draft may stay and
// no descriptor may stay open. A broken rule aborts, so libFuzzer keeps the
// input as a crash.
//
// The outcome lines are Russian, in ru_RU locales made by localedef (or
// named only, where it cannot make them: the name gives the set all the
// same); with TOLVEK_FUZZ_LANGUAGE=en, English in the C locale. The
// language is the process's, learned once, as the product learns it.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

#include "console/device_failure.h"
#include "control/run_frame.h"
#include "outcome_texts.h"
#include "run/run_sequence.h"
#include "scratch_tree.h"
#include "statement_input.h"
#include "statement_mode/messages.h"
#include "statement_mode/statement_mode.h"
#include "system/os.h"
#include "system/posix/posix_charset_testing.h"

namespace tolvek::fuzz {
namespace {

std::string base;  // this process's temporary folder: the runs' folders and their streams
std::string work;  // the scratch folder of an input, in base
bool english = false;
// The catalogue as each display set shows it (English: the C locale's alone).
std::vector<ShownTexts> displayTexts;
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
  std::string error;
};

// The statement mode on `arguments` in the current folder, its standard
// output and error caught in files beside the scratch folder.
ModeRun modeRun(const std::vector<std::string>& arguments) {
  const std::string outputPath = base + "/output";
  const std::string errorPath = base + "/error";
  const int output = ::open(outputPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int error = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
  run.error = bytesThrough(errorPath).value_or("");
  return run;
}

std::vector<std::string> partsOf(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) {
      end = path.size();
    }
    parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// A spelling of a path (relative to the scratch folder, or absolute) as the
// tree names it: no "." or ".." or empty parts; a bare name of the
// subfolder's statements (from its listing) is in it. A path outside the
// folder begins with "../", which no entry of the tree does.
std::string treePath(const std::string& spelled) {
  const std::string full = !spelled.empty() && spelled[0] == '/' ? spelled : work + "/" + spelled;
  std::vector<std::string> normal;
  for (const std::string& part : partsOf(full)) {
    if (part == "..") {
      if (!normal.empty()) {
        normal.pop_back();
      }
    } else if (!part.empty() && part != ".") {
      normal.push_back(part);
    }
  }
  std::vector<std::string> scratch;
  for (const std::string& part : partsOf(work)) {
    if (!part.empty()) {
      scratch.push_back(part);
    }
  }
  const bool inside =
      normal.size() >= scratch.size() && std::equal(scratch.begin(), scratch.end(), normal.begin());
  std::string path;
  for (std::size_t i = inside ? scratch.size() : 0; i < normal.size(); ++i) {
    path += (path.empty() ? "" : "/") + normal[i];
  }
  if (!inside) {
    return "../" + path;
  }
  if (path == "d.htm" || path == "D.HTM") {
    return std::string(subfolder) + "/" + path;
  }
  return path;
}

// A spelling that only a folder answers: it ends in a separator, "." or "..".
bool spellsAFolder(const std::string& spelled) {
  const std::string last = partsOf(spelled).back();
  return last.empty() || last == "." || last == "..";
}

// Longer than the system takes: a part over NAME_MAX, or over PATH_MAX in all.
bool tooLongForTheSystem(const std::string& spelled) {
  if (spelled.size() >= 4096) {
    return true;
  }
  for (const std::string& part : partsOf(spelled)) {
    if (part.size() > 255) {
      return true;
    }
  }
  return false;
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

// How long a statement's ending is (".htm", ".html", in any case), or 0.
std::size_t statementEnding(const std::string& name) {
  std::string lowered = name;
  for (char& c : lowered) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (lowered.size() >= 4 && lowered.compare(lowered.size() - 4, 4, ".htm") == 0) {
    return 4;
  }
  return lowered.size() >= 5 && lowered.compare(lowered.size() - 5, 5, ".html") == 0 ? 5 : 0;
}

bool endsWithHtm(const std::string& name) {
  return statementEnding(name) != 0;
}

// What one outcome line comes to for the exit status.
enum class Counted { converted, notDone, skipped };

// A line of a name that is no statement to convert: one not found is in no
// folder of the tree (a dangling link is found: it is there) unless its
// spelling is too long for the system; one skipped is there and names no
// statement.
bool nameLine(const std::string& name, const ReadOutcome& read, const Tree& before,
              Counted* counted) {
  const std::string path = treePath(name);
  if (read.said == Said::notFound || read.said == Said::nameTooLong) {
    const auto entry = before.find(path);
    const auto reached = before.find(linkedPath(before, path));
    const bool there =
        entry != before.end() &&
        (!spellsAFolder(name) || (reached != before.end() && reached->second.kind == 'd'));
    if (read.said == Said::notFound && there && !name.empty()) {
      finding("not found, but it is there: " + name);
    }
    if (read.said == Said::nameTooLong && !tooLongForTheSystem(name)) {
      finding("the name is too long, but the system takes it: " + name);
    }
    *counted = Counted::notDone;
    return true;
  }
  if (read.said == Said::skipped) {
    const auto entry = before.find(path);
    if (entry == before.end() || entry->second.kind == 'd' || endsWithHtm(name)) {
      finding("skipped, but it is no other file: " + name);
    }
    *counted = Counted::skipped;
    return true;
  }
  if (read.said == Said::folderUnreadable) {
    *counted = Counted::notDone;
    return true;
  }
  return false;
}

// One outcome line's statement against its lone run. Gives the report's
// path when the statement is done, else empty.
// `replaced`: the reports of the statements done before this one.
std::string checkOutcome(const std::string& line, const ShownTexts& shown, const Tree& before,
                         const Contents& contents, const std::set<std::string>& replaced,
                         Counted* counted) {
  const std::size_t colon = line.find(": ");
  if (colon == std::string::npos) {
    finding("an outcome line without its name: " + line);
  }
  const std::string name = line.substr(0, colon);
  const ReadOutcome read = readOutcome(shown, line.substr(colon + 2));
  if (read.said == Said::unknown) {
    finding("an outcome line of no text of the catalogue in " + shown.codeset + ": " + line);
  }
  *counted = Counted::notDone;
  if (nameLine(name, read, before, counted)) {
    return std::string();
  }
  const std::string statement = treePath(name);
  if (before.count(statement) == 0) {
    finding("an outcome for a statement that is not there: " + line);
  }
  const std::string report =
      statement.substr(0, statement.size() - statementEnding(statement)) + ".txt";
  // A statement linked to the report of one done before it reads that
  // report as it was written.
  const std::string readPath = linkedPath(before, statement);
  const std::optional<std::string> bytes =
      replaced.count(readPath) != 0 ? bytesThrough(work + "/" + readPath) : contents.at(statement);
  if (!bytes) {
    if (read.said == Said::done) {
      finding("done, but no file to read: " + line);
    }
    return std::string();
  }
  const LoneRun lone = loneRun(*bytes);
  const bool loneDone = lone.status == 0 && !lone.report.empty();
  const auto old = before.find(report);
  const bool readOnlyReport =
      old != before.end() && old->second.kind == 'f' && (old->second.mode & 0200) == 0;
  if (read.said == Said::done) {
    if (!loneDone) {
      finding("done, but the lone run ends with " + std::to_string(lone.status) + ": " + line);
    }
    const std::optional<std::string> written = bytesThrough(work + "/" + report);
    if (!written || *written != lone.report) {
      finding("the report differs from the lone run's: " + line);
    }
    *counted = Counted::converted;
    return report;
  }
  if (read.said == Said::refused && lone.status != 1) {
    finding("refused, but the lone run ends with " + std::to_string(lone.status) + ": " + line);
  }
  if (read.said == Said::noTelephoneHead && (lone.status != 0 || !lone.report.empty())) {
    finding("no telephone head, but the lone run wrote a report: " + line);
  }
  if (read.said == Said::failed) {
    if (!(read.code == 75 && readOnlyReport) && read.code != lone.status) {
      finding("failed, but the lone run ends with " + std::to_string(lone.status) + ": " + line);
    }
  } else if (loneDone && read.said != Said::notConverted && read.said != Said::noTelephoneHead) {
    finding("the lone run is done, the statement mode not: " + line);
  }
  return std::string();
}

// The lines of `text`, each ended by '\n'.
std::vector<std::string> linesOf(const std::string& text, const char* stream) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      finding(std::string("a line without its line end on ") + stream);
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A command line answered instead of converted: the usage and the version
// come only to an option alone, with status 0.
bool answeredAlone(const StatementInput& input, const ModeRun& mode, const ShownTexts& shown) {
  const bool help = input.arguments == std::vector<std::string>{"--help"};
  const bool version = input.arguments == std::vector<std::string>{"--version"};
  const std::string& usage = shown.texts[static_cast<std::size_t>(Message::usage)];
  if (help != (mode.output == usage)) {
    finding(help ? "--help alone, and no usage" : "the usage for another command line");
  }
  if (version != mode.output.starts_with("tolvek_m ")) {
    finding(version ? "--version alone, and no version" : "the version for another command line");
  }
  if ((help || version) && (mode.status != 0 || !mode.error.empty())) {
    finding("the usage or the version, then status " + std::to_string(mode.status));
  }
  return help || version;
}

// The input's display set for the mode's run: its locale, learned again as
// a new process would learn it.
const ShownTexts& useDisplaySet(const StatementInput& input) {
  if (english) {
    return displayTexts.front();
  }
  const std::string locale = std::string("ru_RU.") + displaySets[input.displaySet];
  ::setenv("LC_ALL", locale.c_str(), 1);
  posix::learnUserCharsetAgain();
  return displayTexts[static_cast<std::size_t>(input.displaySet)];
}

void checkInput(const StatementInput& input) {
  const int descriptors = openDescriptors();
  if (!makeTree(work, input) || ::chdir(work.c_str()) != 0) {
    finding("cannot make the scratch folder");
  }
  const Tree before = treeOf(work);
  Contents contents;
  for (const auto& [path, entry] : before) {
    contents[path] = bytesThrough(work + "/" + path);
  }
  std::vector<std::string> arguments;
  for (const std::string& argument : input.arguments) {
    arguments.push_back(spelledIn(argument, work));
  }
  const ShownTexts& shown = useDisplaySet(input);
  const ModeRun mode = modeRun(arguments);
  const Tree after = treeOf(work);
  bool refusal = false;
  // A folder given whose statements all lie in folders below it is not
  // what the user meant: it counts as a name not done.
  bool leftBelow = false;
  for (const std::string& line : linesOf(mode.error, "standard error")) {
    if (!isCatalogueLine(shown, line)) {
      finding("a line of standard error of no text of the catalogue in " + shown.codeset + ": " +
              line);
    }
    refusal = refusal || refusesCommandLine(shown, line);
    leftBelow = leftBelow || saysStatementsBelow(shown, line);
  }
  if (refusal && (mode.status != exitWrongArguments || !mode.output.empty())) {
    finding("the command line refused, then status " + std::to_string(mode.status) +
            " and outcome lines");
  }
  std::set<std::string> replaced;
  int lines = 0;  // of statements and names that count: all but the skipped
  int done = 0;
  int converting = 0;  // lines of statements the mode went on to convert
  if (!answeredAlone(input, mode, shown)) {
    for (const std::string& line : linesOf(mode.output, "standard output")) {
      Counted counted = Counted::notDone;
      const std::string report = checkOutcome(line, shown, before, contents, replaced, &counted);
      if (counted != Counted::skipped) {
        ++lines;
      }
      if (counted == Counted::converted) {
        ++done;
        replaced.insert(report);
      }
      const Said said = readOutcome(shown, line.substr(line.find(": ") + 2)).said;
      if (counted == Counted::converted ||
          (counted == Counted::notDone && said != Said::notFound && said != Said::nameTooLong &&
           said != Said::folderUnreadable)) {
        ++converting;
      }
    }
    // Status 2 converts nothing; otherwise 0 exactly when every statement
    // and name that counts is done.
    if (mode.status == exitWrongArguments ? converting != 0
                                          : (mode.status == 0) != (done == lines && !leftBelow)) {
      finding("exit status " + std::to_string(mode.status) + " after " + std::to_string(done) +
              " of " + std::to_string(lines) + " statements done");
    }
  }
  for (const Tree* tree : {&before, &after}) {
    for (const auto& [path, entry] : *tree) {
      const auto was = before.find(path);
      const auto is = after.find(path);
      const bool same = was != before.end() && is != after.end() && was->second == is->second;
      if (!same && replaced.count(path) == 0) {
        const std::size_t slash = path.rfind('/');
        const std::string own = slash == std::string::npos ? path : path.substr(slash + 1);
        finding(path + (is == after.end()                                 ? " is gone"
                        : was != before.end()                             ? " changed"
                        : own.starts_with(".tolvek_m-unfinished-report-") ? " is a draft left"
                                                                          : " was made"));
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

// The Russian locales of the display sets, made by localedef into a folder
// of base that LOCPATH names. A set whose locale cannot be made is named all
// the same: the product takes the set from the locale's name then.
void makeLocales() {
  const std::string folder = base + "/locales";
  if (::mkdir(folder.c_str(), 0755) != 0) {
    finding("cannot make the locales' folder");
  }
  ::setenv("LOCPATH", folder.c_str(), 1);
  for (const char* set : displaySets) {
    const std::string target = folder + "/ru_RU." + set;
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      // -c: a set without some of the locale's characters only warns.
      ::execlp("localedef", "localedef", "-c", "-i", "ru_RU", "-f", set, target.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    if (child > 0) {
      ::waitpid(child, &status, 0);
    }
    if (!std::filesystem::exists(target + "/LC_CTYPE")) {
      dprintf(savedError,
              "tolvek_m statement-mode fuzz: localedef cannot make ru_RU.%s (package locales);"
              " the locale is named only\n",
              set);
    }
  }
}

}  // namespace
}  // namespace tolvek::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace tolvek;
  fuzz::base = fuzz::makeTemporaryFolder();
  fuzz::work = fuzz::base + "/" + fuzz::scratchName;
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
  for (const char* variable : {"LANG", "LANGUAGE", "LC_CTYPE", "LC_MESSAGES"}) {
    ::unsetenv(variable);
  }
  const char* language = std::getenv("TOLVEK_FUZZ_LANGUAGE");
  fuzz::english = language != nullptr && std::string(language) == "en";
  if (fuzz::english) {
    ::setenv("LC_ALL", "C", 1);
    fuzz::displayTexts.push_back(fuzz::shownTexts(Language::english, "ANSI_X3.4-1968"));
  } else {
    fuzz::makeLocales();
    ::setenv("LC_ALL", (std::string("ru_RU.") + fuzz::displaySets[0]).c_str(), 1);
    for (const char* set : fuzz::displaySets) {
      fuzz::displayTexts.push_back(fuzz::shownTexts(Language::russian, set));
    }
  }
  posix::learnUserCharsetAgain();
  // Chosen once for the process, as in the product.
  if (userLanguage() != (fuzz::english ? Language::english : Language::russian)) {
    std::fputs("tolvek_m statement-mode fuzz: the messages are not in the language asked\n",
               stderr);
    std::abort();
  }
  os::prepareProcess();
  installDeviceFailureAnswer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvek::fuzz::checkInput(tolvek::fuzz::readStatementInput(data, size));
  return 0;
}
