// SPDX-License-Identifier: MIT
// statement_table: times the statement mode ("tolvek_m -- FOLDER") beside
// its floor (bench/statement_floor.c) and the awk peer (bench/peer.awk,
// under each awk given) on sets of generated statements, in three cases
// side by side: new (no reports there yet), unchanged (the reports of the
// same statements there, as a second run on a month's folder finds them)
// and changed (reports of other statements there, as last month's). It
// prints one Markdown table with the targets beside each row.
//
// Every program has its own folder per case (hard links to the same
// statements, so all read the same cached files). Before each timed run
// the folder is put in its case, untimed: new, its reports removed;
// unchanged, left as the run before left it; changed, the other
// statements' reports copied in (fresh files, mode 0640); then its file
// system is synced, so that each run starts with nothing of the run
// before still to be written out, as reports written a day before are.
// A round runs every case once, in a new shuffled order, and every program
// in it once, in a new shuffled order; the ratios are taken within a round
// and a case.
//
// Before anything is timed, every program runs on every set in every case
// (the unchanged case twice): the mode must say "done" for each statement
// and write the same report in every case, the floor (and the Node form)
// the mode's reports and outcome lines, and each awk exactly the call lines
// of the mode's reports; a report left unchanged keeps its file, date and
// all; a replaced report keeps its bits; no draft is left behind. With
// --calls the floor's system calls per statement (strace -c) must each be
// made by the mode too, as many times or more: the floor makes no call the
// mode does not. --smoke stops after these checks (a ctest).
//
// A set is N (N statements of the example's size, each its own calls) or
// NxSIZE (N statements of SIZE bytes, K and M in thousands and millions).
// Peak resident memory is measured on sets of 1,000 statements and more;
// the system calls per statement (strace -c, 101 statements against one)
// and the instructions (callgrind, 2,000 statements against 100) on sets
// of their own. --node JS adds the Node form (build/web/tolvek_m.js) beside
// the native mode on 10 and 100 statements: its time per statement.
// --xargs times the folder spread over every core instead (find | xargs -P
// "$(nproc)" -n 100 tolvek_m --) on the largest set, new case; run it
// without taskset, which would hold every worker to one core.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "driver_options.h"
#include "driver_support.h"
#include "statement_generator.h"

namespace {

constexpr int skipStatus = 77;

enum class Case { fresh, unchanged, changed };
constexpr Case allCases[] = {Case::fresh, Case::unchanged, Case::changed};

const char* labelOf(Case c) {
  switch (c) {
    case Case::fresh:
      return "new";
    case Case::unchanged:
      return "unchanged";
    case Case::changed:
      return "changed";
  }
  return "?";
}

struct Set {
  std::string label;
  int count = 0;
  std::int64_t bytes = 0;  // 0: the example's size
  int rounds = 0;
  std::vector<std::string> names;
  std::int64_t totalBytes = 0;
  bool small() const { return bytes == 0; }
};

// A program measured on every set: the mode, its floor, the peer under one
// awk, the Node form. All but the peer write the mode's reports whole.
enum class Kind { mode, floor, awk, node };

struct Program {
  std::string label;
  std::vector<std::string> command;  // the names are added after it
  Kind kind = Kind::mode;
};

struct Options : SharedOptions {
  std::string converter;
  std::string floorProgram;
  std::string peer;
  std::vector<std::string> awks;
  std::string node;  // the Node form's tolvek_m.js; empty: none
  std::vector<Set> sets;
  bool xargs = false;
  bool sync = true;
};

struct Sample {
  double wallMs = 0;
  double userMs = 0;
  double systemMs = 0;
};

std::vector<std::string> commandOf(const Program& program, const Set& set) {
  std::vector<std::string> command = program.command;
  if (program.kind == Kind::awk) {
    command.insert(command.end(), set.names.begin(), set.names.end());
  } else {
    command.push_back(".");
  }
  return command;
}

std::string setFolder(const Options& options, const Set& set) {
  return options.work + "/" + set.label;
}

std::string folderOf(const Options& options, const Set& set, Case c, const std::string& program) {
  return setFolder(options, set) + "/" + labelOf(c) + "/" + program;
}

// One run, timed; `failed`, when given, gets its wait status; else a run that
// fails ends the driver.
Sample runOnce(const std::vector<std::string>& command, const std::string& folder,
               const std::string& output = "", int* failed = nullptr) {
  timespec begin{};
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &begin);
  const pid_t child = startChild(command, folder, false, output);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      die("wait4 failed");
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (failed != nullptr) {
    *failed = status;
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    die(command[0] + " ended with " + statusText(status) + " in " + folder);
  }
  Sample sample;
  sample.wallMs = static_cast<double>(end.tv_sec - begin.tv_sec) * 1e3 +
                  static_cast<double>(end.tv_nsec - begin.tv_nsec) / 1e6;
  sample.userMs = milliseconds(usage.ru_utime);
  sample.systemMs = milliseconds(usage.ru_stime);
  return sample;
}

// --- The sets, their folders and their cases.

std::string reportOf(const std::string& statement) {
  return statement.substr(0, statement.size() - 4) + ".txt";
}

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> entries;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) {
    die("cannot list " + folder);
  }
  for (const dirent* entry; (entry = readdir(listing)) != nullptr;) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      entries.push_back(name);
    }
  }
  closedir(listing);
  return entries;
}

void syncFolder(const Options& options, const std::string& folder) {
  if (!options.sync) {
    return;
  }
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || syncfs(fd) != 0) {
    die("cannot sync " + folder);
  }
  close(fd);
}

// `to` made anew (a file of its own, mode 0640) with the bytes of `from`.
void copyFresh(const std::string& from, const std::string& to) {
  unlink(to.c_str());
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
  if (in < 0 || out < 0 || fchmod(out, 0640) != 0) {
    die("cannot copy " + from + " to " + to);
  }
  for (;;) {
    const ssize_t copied = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (copied == 0) {
      break;
    }
    if (copied < 0) {
      die("cannot copy " + from + " to " + to);
    }
  }
  close(in);
  if (close(out) != 0) {
    die("cannot copy " + from + " to " + to);
  }
}

// The folder put in its case before a run (untimed).
void arrange(const Options& options, const Set& set, Case c, const std::string& folder) {
  for (const std::string& name : set.names) {
    const std::string report = folder + "/" + reportOf(name);
    if (c == Case::fresh) {
      if (unlink(report.c_str()) != 0 && errno != ENOENT) {
        die("cannot remove " + report);
      }
    } else if (c == Case::changed) {
      copyFresh(setFolder(options, set) + "/others/" + reportOf(name), report);
    }
  }
  syncFolder(options, folder);
}

// A set of `count` small statements in a folder of its own.
Set smallSet(const std::string& label, int count) {
  Set set;
  set.label = label;
  set.count = count;
  return set;
}

std::string doneLines(const Set& set) {
  std::string lines;
  for (const std::string& name : set.names) {
    lines += name + ": done\n";
  }
  return lines;
}

void prepare(const Options& options, const ExampleStatement& example, Set& set,
             const std::vector<Program>& programs) {
  const std::string statements = setFolder(options, set) + "/statements";
  // Other statements, and the mode's reports of them: what the changed
  // case finds in place of each report.
  const std::string others = setFolder(options, set) + "/others";
  makeFolder(setFolder(options, set));
  makeFolder(statements);
  makeFolder(others);
  // A small statement is the example's size, its calls its own.
  const std::int64_t wanted =
      set.bytes > 0
          ? set.bytes
          : static_cast<std::int64_t>(readWhole(options.examples + "/statement.htm").size());
  bool othersConverted = true;
  set.names.clear();
  set.totalBytes = 0;
  for (int i = 0; i < set.count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "S%05d.htm", i);
    set.names.push_back(name);
    for (const auto& [folder, seed] :
         {std::pair<std::string, std::uint32_t>{statements, static_cast<std::uint32_t>(i + 1)},
          {others, static_cast<std::uint32_t>(0x40000000 + i + 1)}}) {
      const std::string path = folder + "/" + name;
      struct stat info {};
      if (stat(path.c_str(), &info) != 0) {
        GeneratedStatement made;
        if (!writeStatement(example, path, wanted, seed, &made)) {
          die("cannot write " + path);
        }
        stat(path.c_str(), &info);
      }
      if (folder == statements) {
        set.totalBytes += info.st_size;
      }
    }
    struct stat info {};
    othersConverted = othersConverted && stat((others + "/" + reportOf(name)).c_str(), &info) == 0;
  }
  if (!othersConverted) {
    runOnce({options.converter, "--", "."}, others, others + ".out");
    if (readWhole(others + ".out") != doneLines(set)) {
      die(set.label + ": the mode did not convert every other statement (" + others + ".out)");
    }
  }
  for (const Case c : allCases) {
    makeFolder(setFolder(options, set) + "/" + labelOf(c));
    for (const Program& program : programs) {
      const std::string folder = folderOf(options, set, c, program.label);
      makeFolder(folder);
      for (const std::string& entry : entriesOf(folder)) {
        unlink((folder + "/" + entry).c_str());
      }
      for (const std::string& name : set.names) {
        if (::link((statements + "/" + name).c_str(), (folder + "/" + name).c_str()) != 0) {
          die("cannot link " + name + " into " + folder);
        }
      }
    }
  }
}

// The report's call lines: every line after the column header, which
// begins "    Дата" (Windows-1251) and ends the page header.
std::string callLinesOf(const std::string& report) {
  static const std::string header = "    \xC4\xE0\xF2\xE0 ";
  const std::size_t at = report.find("\r\n" + header);
  if (at == std::string::npos) {
    return "";
  }
  const std::size_t after = report.find("\r\n", at + 2);
  return after == std::string::npos ? "" : report.substr(after + 2);
}

// A report as a file: which one, and when it last changed.
struct FileSeen {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t changedNs = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileSeen& other) const {
    return device == other.device && inode == other.inode && changedNs == other.changedNs &&
           modifiedNs == other.modifiedNs;
  }
};

FileSeen seenOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    die("no report " + path);
  }
  FileSeen seen;
  seen.device = info.st_dev;
  seen.inode = info.st_ino;
  seen.changedNs = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
  seen.modifiedNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
  return seen;
}

// Every program's first runs on the set, in every case, and what they
// must have done.
void checkSet(const Options& options, const Set& set, const std::vector<Program>& programs,
              const std::vector<Case>& cases = {std::begin(allCases), std::end(allCases)}) {
  const std::string expected = doneLines(set);
  std::string checked;
  // What a folder may hold after a run: the statements and their reports.
  std::set<std::string> kept;
  for (const std::string& name : set.names) {
    kept.insert(name);
    kept.insert(reportOf(name));
  }
  for (const Case c : cases) {
    checked += std::string(checked.empty() ? "" : ", ") + labelOf(c);
    std::vector<std::vector<FileSeen>> before(programs.size());
    for (std::size_t p = 0; p < programs.size(); ++p) {
      const std::string folder = folderOf(options, set, c, programs[p].label);
      arrange(options, set, c, folder);
      runOnce(commandOf(programs[p], set), folder, folder + ".out");
      if (c == Case::unchanged) {
        // The reports the first run wrote, met by a second.
        for (const std::string& name : set.names) {
          before[p].push_back(seenOf(folder + "/" + reportOf(name)));
        }
        arrange(options, set, c, folder);
        runOnce(commandOf(programs[p], set), folder, folder + ".out");
      }
    }
    const std::string what = set.label + ", " + labelOf(c) + ": ";
    const std::string modeFolder = folderOf(options, set, c, programs[0].label);
    const std::string outcomes = readWhole(modeFolder + ".out");
    if (outcomes != expected) {
      die(what + "the mode did not say \"done\" for every statement (" + modeFolder + ".out)");
    }
    for (std::size_t p = 0; p < programs.size(); ++p) {
      const Program& program = programs[p];
      const std::string folder = folderOf(options, set, c, program.label);
      if (program.kind != Kind::awk && readWhole(folder + ".out") != outcomes) {
        die(what + program.label + "'s outcome lines differ from the mode's");
      }
      for (const std::string& entry : entriesOf(folder)) {
        if (kept.count(entry) == 0) {
          die(what + program.label + " left " + entry + " in " + folder);
        }
      }
    }
    const std::string firstFolder = folderOf(options, set, cases[0], programs[0].label);
    for (std::size_t i = 0; i < set.names.size(); ++i) {
      const std::string name = reportOf(set.names[i]);
      const std::string report = readWhole(modeFolder + "/" + name);
      const std::string calls = callLinesOf(report);
      if (calls.empty()) {
        die(what + "no call lines in the mode's report " + name);
      }
      if (c != cases[0] && report != readWhole(firstFolder + "/" + name)) {
        die(what + "the mode's report " + name + " differs from its report in the case " +
            labelOf(cases[0]));
      }
      for (std::size_t p = 0; p < programs.size(); ++p) {
        const Program& program = programs[p];
        const std::string path = folderOf(options, set, c, program.label) + "/" + name;
        if (p > 0) {
          const bool whole = program.kind != Kind::awk;
          if (readWhole(path) != (whole ? report : calls)) {
            die(what + program.label + "'s report " + name + " differs from " +
                (whole ? "the mode's report" : "the mode's call lines"));
          }
        }
        if (program.kind == Kind::awk) {
          continue;
        }
        if (c == Case::unchanged && !(seenOf(path) == before[p][i])) {
          die(what + program.label + " rewrote the report " + name + ", whose bytes were the same");
        }
        struct stat info {};
        if (c == Case::changed &&
            (stat(path.c_str(), &info) != 0 || (info.st_mode & 07777) != 0640)) {
          die(what + program.label + " did not keep the replaced report's bits (0640) on " + name);
        }
      }
    }
  }
  std::string others;
  for (std::size_t p = 1; p < programs.size(); ++p) {
    others += (p == 1 ? "" : ", ") + programs[p].label;
  }
  std::printf("%s: %d statements, %s: the reports of %s agree with the mode's\n", set.label.c_str(),
              set.count, checked.c_str(), others.c_str());
}

// --- Measuring.

struct Measured {
  std::vector<std::vector<Sample>> samples;  // per program, per round
  std::vector<long> peakKiB;                 // per program; 0: not measured
};

std::vector<double> wallOf(const std::vector<Sample>& samples) {
  std::vector<double> walls;
  for (const Sample& sample : samples) {
    walls.push_back(sample.wallMs);
  }
  return walls;
}

std::vector<double> ratios(const std::vector<Sample>& a, const std::vector<Sample>& b) {
  std::vector<double> result;
  for (std::size_t i = 0; i < a.size(); ++i) {
    result.push_back(a[i].wallMs / b[i].wallMs);
  }
  return result;
}

// Per case (in allCases' order): each program's samples and peak memory.
std::vector<Measured> measure(const Options& options, const Set& set,
                              const std::vector<Program>& programs, std::mt19937& shuffle) {
  std::vector<Measured> measured(std::size(allCases));
  for (Measured& m : measured) {
    m.samples.resize(programs.size());
    m.peakKiB.assign(programs.size(), 0);
  }
  std::vector<std::size_t> cases;
  for (std::size_t c = 0; c < std::size(allCases); ++c) {
    cases.push_back(c);
  }
  std::vector<std::size_t> order;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    order.push_back(p);
  }
  const int rounds = options.rounds > 0 ? options.rounds : set.rounds;
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(cases.begin(), cases.end(), shuffle);
    for (const std::size_t c : cases) {
      std::shuffle(order.begin(), order.end(), shuffle);
      for (const std::size_t p : order) {
        const std::string folder = folderOf(options, set, allCases[c], programs[p].label);
        arrange(options, set, allCases[c], folder);
        measured[c].samples[p].push_back(runOnce(commandOf(programs[p], set), folder));
      }
    }
  }
  if (set.count >= 1000) {
    for (std::size_t c = 0; c < std::size(allCases); ++c) {
      for (std::size_t p = 0; p < programs.size(); ++p) {
        const std::string folder = folderOf(options, set, allCases[c], programs[p].label);
        std::vector<double> peaks;
        for (int i = 0; i < 3; ++i) {
          arrange(options, set, allCases[c], folder);
          int status = 0;
          peaks.push_back(
              static_cast<double>(peakResidentOf(commandOf(programs[p], set), folder, &status)));
          if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            die(programs[p].label + " ended with " + statusText(status) + " under ptrace");
          }
        }
        measured[c].peakKiB[p] = static_cast<long>(median(peaks));
      }
    }
  }
  return measured;
}

// User-space instructions of one run, as callgrind counts them.
double instructionsOf(const Program& program, const Set& set, const std::string& folder) {
  const std::string log = folder + ".callgrind.log";
  std::vector<std::string> command = {"valgrind", "--tool=callgrind",
                                      "--callgrind-out-file=" + folder + ".callgrind",
                                      "--log-file=" + log};
  for (const std::string& word : commandOf(program, set)) {
    command.push_back(word);
  }
  runOnce(command, folder);
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find("Collected : ");
    if (at != std::string::npos) {
      return std::strtod(line.c_str() + at + 12, nullptr);
    }
  }
  die("no instruction count in " + log);
}

// --- System calls, as strace -c counts them.

using CallCounts = std::map<std::string, double>;

CallCounts callsOf(const Program& program, const Set& set, const std::string& folder) {
  const std::string counts = folder + ".calls";
  std::vector<std::string> command = {"strace", "-f", "-c", "-U", "name,calls", "-o", counts};
  for (const std::string& word : commandOf(program, set)) {
    command.push_back(word);
  }
  runOnce(command, folder);
  CallCounts result;
  std::ifstream in(counts);
  for (std::string line; std::getline(in, line);) {
    char name[64];
    double calls = 0;
    if (std::sscanf(line.c_str(), "%63s %lf", name, &calls) == 2 &&
        std::strcmp(name, "total") != 0) {
      result[name] = calls;
    }
  }
  return result;
}

// Calls per statement: a run on `many` statements against one on one.
CallCounts perStatement(const CallCounts& one, const CallCounts& many, int count) {
  CallCounts result;
  for (const auto& [name, calls] : many) {
    const auto at = one.find(name);
    const double each = (calls - (at == one.end() ? 0 : at->second)) / (count - 1);
    if (each >= 0.005) {
      result[name] = each;
    }
  }
  return result;
}

double totalOf(const CallCounts& counts) {
  double total = 0;
  for (const auto& entry : counts) {
    total += entry.second;
  }
  return total;
}

std::string listOf(const CallCounts& counts) {
  std::vector<std::pair<double, std::string>> sorted;
  for (const auto& [name, calls] : counts) {
    sorted.emplace_back(-calls, name);
  }
  std::sort(sorted.begin(), sorted.end());
  std::string text;
  for (const auto& [calls, name] : sorted) {
    text += (text.empty() ? "" : ", ") + format("%g ", -calls) + name;
  }
  return text.empty() ? "-" : text;
}

// Per case, each program's calls per statement; with `check`, dies where
// the floor makes a call more often than the mode.
void countCalls(const Options& options, const ExampleStatement& example,
                const std::vector<Program>& programs, bool check) {
  Set one = smallSet("calls-1", 1);
  Set many = smallSet("calls-many", check ? 11 : 101);
  prepare(options, example, one, programs);
  prepare(options, example, many, programs);
  if (!check) {
    std::printf(
        "\nSystem calls per statement (strace -f -c, %d statements against one, over %d):\n\n"
        "| Case | Program | calls per statement | which |\n|---|---|---:|---|\n",
        many.count, many.count - 1);
  }
  for (const Case c : allCases) {
    std::vector<CallCounts> each;
    for (const Program& program : programs) {
      std::vector<CallCounts> runs;
      for (const Set* set : {&one, &many}) {
        const std::string folder = folderOf(options, *set, c, program.label);
        if (c == Case::unchanged) {
          runOnce(commandOf(program, *set), folder);
        }
        arrange(options, *set, c, folder);
        runs.push_back(callsOf(program, *set, folder));
      }
      each.push_back(perStatement(runs[0], runs[1], many.count));
      if (!check) {
        std::printf("| %s | %s | %.2f | %s |\n", labelOf(c), program.label.c_str(),
                    totalOf(each.back()), listOf(each.back()).c_str());
      }
    }
    CallCounts beyond;
    for (const auto& [name, calls] : each[0]) {
      const auto at = each[1].find(name);
      const double more = calls - (at == each[1].end() ? 0 : at->second);
      if (more >= 0.005) {
        beyond[name] = more;
      }
    }
    for (const auto& [name, calls] : each[1]) {
      const auto at = each[0].find(name);
      if (calls > (at == each[0].end() ? 0 : at->second) + 0.005 && check) {
        die(std::string(labelOf(c)) + ": the floor makes " + format("%g", calls) + " " + name +
            " per statement, the mode " + format("%g", at == each[0].end() ? 0 : at->second) +
            ": the floor must make no call the mode does not (bench/statement_floor.c)");
      }
    }
    if (check) {
      std::printf("%s: the floor's %.0f calls per statement are all the mode's (%.0f)\n",
                  labelOf(c), totalOf(each[1]), totalOf(each[0]));
    } else {
      std::printf("| %s | the mode beyond the floor | %.2f | %s |\n", labelOf(c),
                  totalOf(each[0]) - totalOf(each[1]), listOf(beyond).c_str());
    }
  }
}

// --- The table.

std::string spread(const std::vector<double>& values) {
  return format("%.3f [%.3f-%.3f]", median(values), *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

std::string verdict(double value, double limit) {
  return format("%.2f (<= %.2f: ", value, limit) + (value <= limit ? "met)" : "MISSED)");
}

// The target for the mode against the awk peer.
double awkLimit(const Set& set, Case c) {
  if (set.count == 1 && set.small()) {
    return 1.0;
  }
  if (!set.small()) {
    return 0.25;
  }
  return c == Case::unchanged ? 0.25 : c == Case::fresh ? 0.80 : 1.25;
}

void printTable(const std::vector<Set>& sets, const std::vector<std::vector<Measured>>& results,
                const std::vector<Program>& programs) {
  std::string head = "| Set | Case | Statements | Bytes | Rounds |";
  std::string rule = "|---|---|---:|---:|---:|";
  for (const Program& program : programs) {
    head += " " + program.label + " ms, median [min-max] |";
    rule += "---:|";
  }
  std::string labels;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    labels += (p == 0 ? "" : "; ") + programs[p].label;
  }
  head += " user / system ms, median (" + labels + ") | mode statements/s |";
  rule += "---:|---:|";
  for (std::size_t p = 1; p < programs.size(); ++p) {
    head += " mode / " + programs[p].label + ", median [min-max] |";
    rule += "---:|";
  }
  head += " peak RSS KiB |";
  rule += "---|";
  std::printf("%s\n%s\n", head.c_str(), rule.c_str());
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const Set& set = sets[s];
    for (std::size_t c = 0; c < std::size(allCases); ++c) {
      const Measured& m = results[s][c];
      std::string line = "| " + set.label + " | " + labelOf(allCases[c]) + " | " +
                         std::to_string(set.count) + " | " + std::to_string(set.totalBytes) +
                         " | " + std::to_string(m.samples[0].size()) + " |";
      for (std::size_t p = 0; p < programs.size(); ++p) {
        line += " " + spread(wallOf(m.samples[p])) + " |";
      }
      std::string times;
      for (std::size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> user;
        std::vector<double> system;
        for (const Sample& sample : m.samples[p]) {
          user.push_back(sample.userMs);
          system.push_back(sample.systemMs);
        }
        if (p > 0) {
          times += "; ";
        }
        times += format("%.1f / %.1f", median(user), median(system));
      }
      const double wall = median(wallOf(m.samples[0]));
      line += " " + times + " |";
      const double perSecond = set.count / (wall / 1e3);
      line += format(perSecond < 100 ? " %.2f |" : " %.0f |", perSecond);
      for (std::size_t p = 1; p < programs.size(); ++p) {
        line += " " + spread(ratios(m.samples[0], m.samples[p])) + " |";
      }
      if (m.peakKiB[0] != 0) {
        std::string peaks;
        for (std::size_t p = 0; p < programs.size(); ++p) {
          peaks += (p == 0 ? "" : " / ") + std::to_string(m.peakKiB[p]);
        }
        line += " " + peaks + " |";
      } else {
        line += " - |";
      }
      std::printf("%s\n", line.c_str());
    }
  }
}

const Set* findSet(const std::vector<Set>& sets, const std::string& label, std::size_t* at) {
  for (std::size_t s = 0; s < sets.size(); ++s) {
    if (sets[s].label == label) {
      *at = s;
      return &sets[s];
    }
  }
  return nullptr;
}

// The memory targets: the peak at 10,000 statements, and what the mode
// keeps per statement beyond the bytes of its name and its report's name.
constexpr double peakLimitKiB = 6e6 / 1024;  // 6 MB
constexpr double bytesPerStatementLimit = 100;

void printTargets(const std::vector<Set>& sets, const std::vector<std::vector<Measured>>& results,
                  const std::vector<Program>& programs) {
  std::printf("\nTargets (median wall ratios within a round and a case; said, not checked):\n");
  for (std::size_t s = 0; s < sets.size(); ++s) {
    for (std::size_t c = 0; c < std::size(allCases); ++c) {
      const Measured& m = results[s][c];
      std::string line = "- " + sets[s].label + " " + labelOf(allCases[c]) + ":";
      for (std::size_t p = 1; p < programs.size(); ++p) {
        const double ratio = median(ratios(m.samples[0], m.samples[p]));
        const double limit =
            programs[p].kind == Kind::floor ? 1.05 : awkLimit(sets[s], allCases[c]);
        line += " mode / " + programs[p].label + " " + verdict(ratio, limit) + ";";
      }
      std::printf("%s\n", line.c_str());
    }
  }
  std::size_t thousand = 0;
  std::size_t tenThousand = 0;
  if (findSet(sets, "1000", &thousand) == nullptr ||
      findSet(sets, "10000", &tenThousand) == nullptr) {
    return;
  }
  const Set& large = sets[tenThousand];
  const Set& small = sets[thousand];
  double nameBytes = 0;
  for (std::size_t i = small.names.size(); i < large.names.size(); ++i) {
    nameBytes +=
        static_cast<double>(large.names[i].size() + 1 + reportOf(large.names[i]).size() + 1);
  }
  const double added = large.count - small.count;
  for (std::size_t c = 0; c < std::size(allCases); ++c) {
    const double a = median(wallOf(results[thousand][c].samples[0]));
    const double b = median(wallOf(results[tenThousand][c].samples[0]));
    const long peakSmall = results[thousand][c].peakKiB[0];
    const long peakLarge = results[tenThousand][c].peakKiB[0];
    const double perStatement =
        (static_cast<double>(peakLarge - peakSmall) * 1024 - nameBytes) / added;
    std::printf(
        "- %s: 10,000 statements against 1,000 %s; peak RSS of the mode %ld KiB at 1,000, "
        "%ld KiB at 10,000 (under %.0f KiB, 6 MB: %s), %.0f bytes per statement beyond the "
        "names' %.0f (<= %.0f: %s)\n",
        labelOf(allCases[c]), verdict(b / a, 10.5).c_str(), peakSmall, peakLarge, peakLimitKiB,
        peakLarge < peakLimitKiB ? "met" : "MISSED", perStatement, nameBytes / added,
        bytesPerStatementLimit, perStatement <= bytesPerStatementLimit ? "met" : "MISSED");
  }
}

// --- The Node form beside the native mode.

// Its time per statement: per round and case, the slope from 10 to 100
// statements of each program, and their ratio.
void timeNode(const Options& options, const ExampleStatement& example, std::mt19937& shuffle) {
  const std::vector<Program> programs = {{"mode", {options.converter, "--"}, Kind::mode},
                                         {"node", {"node", options.node, "--"}, Kind::node}};
  std::vector<Set> sets = {smallSet("node-10", 10), smallSet("node-100", 100)};
  for (Set& set : sets) {
    prepare(options, example, set, programs);
  }
  // A case the Node form cannot do is said, and left out.
  std::vector<Case> cases;
  for (const Case c : allCases) {
    const std::string folder = folderOf(options, sets[0], c, "node");
    int status = 0;
    std::vector<FileSeen> first;
    for (int run = 0; run < (c == Case::unchanged ? 2 : 1); ++run) {
      arrange(options, sets[0], c, folder);
      runOnce(commandOf(programs[1], sets[0]), folder, folder + ".out", &status);
      if (c == Case::unchanged && run == 0 && status == 0) {
        for (const std::string& name : sets[0].names) {
          first.push_back(seenOf(folder + "/" + reportOf(name)));
        }
      }
    }
    const std::string outcomes = readWhole(folder + ".out");
    // An unchanged report must keep its file, date and all.
    std::string rewritten;
    for (std::size_t i = 0; status == 0 && i < first.size() && rewritten.empty(); ++i) {
      const std::string name = reportOf(sets[0].names[i]);
      if (!(seenOf(folder + "/" + name) == first[i])) {
        rewritten = name;
      }
    }
    if (!rewritten.empty()) {
      std::printf("The Node form, %s: rewrote the report %s, whose bytes were the same\n",
                  labelOf(c), rewritten.c_str());
    } else if (status == 0 && outcomes == doneLines(sets[0])) {
      cases.push_back(c);
    } else {
      std::printf("The Node form, %s: %s, and says: %s", labelOf(c), statusText(status).c_str(),
                  outcomes.substr(0, outcomes.find('\n') + 1).c_str());
    }
  }
  if (cases.empty()) {
    return;
  }
  for (Set& set : sets) {
    checkSet(options, set, programs, cases);
  }
  const int rounds = options.rounds > 0 ? options.rounds : 21;
  // [case][set][program] per round
  std::vector<std::vector<std::vector<std::vector<double>>>> walls(
      cases.size(), std::vector<std::vector<std::vector<double>>>(
                        sets.size(), std::vector<std::vector<double>>(programs.size())));
  std::vector<std::pair<std::size_t, std::pair<std::size_t, std::size_t>>> runs;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    for (std::size_t s = 0; s < sets.size(); ++s) {
      for (std::size_t p = 0; p < programs.size(); ++p) {
        runs.push_back({c, {s, p}});
      }
    }
  }
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(runs.begin(), runs.end(), shuffle);
    for (const auto& [c, sp] : runs) {
      const auto [s, p] = sp;
      const std::string folder = folderOf(options, sets[s], cases[c], programs[p].label);
      arrange(options, sets[s], cases[c], folder);
      walls[c][s][p].push_back(runOnce(commandOf(programs[p], sets[s]), folder).wallMs);
    }
  }
  std::printf(
      "\nThe Node form (node %s) beside the native mode, %d rounds; time per statement: the "
      "slope from 10 to 100 statements within a round, (t(100) - t(10)) / 90:\n\n"
      "| Case | native ms, 10 / 100 (median) | node ms, 10 / 100 (median) | native ms per "
      "statement, median [min-max] | node ms per statement, median [min-max] | node / native "
      "per statement, median [min-max] |\n|---|---:|---:|---:|---:|---:|\n",
      options.node.c_str(), rounds);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    std::vector<std::vector<double>> slopes(programs.size());
    std::vector<double> relative;
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t p = 0; p < programs.size(); ++p) {
        slopes[p].push_back((walls[c][1][p][round] - walls[c][0][p][round]) / 90);
      }
      relative.push_back(slopes[1].back() / slopes[0].back());
    }
    std::printf("| %s | %.1f / %.1f | %.1f / %.1f | %s | %s | %s |\n", labelOf(cases[c]),
                median(walls[c][0][0]), median(walls[c][1][0]), median(walls[c][0][1]),
                median(walls[c][1][1]), spread(slopes[0]).c_str(), spread(slopes[1]).c_str(),
                spread(relative).c_str());
  }
}

// --- The folder over every core.

// The mode and its floor, each alone on the set and spread over every core
// by the manual's recipe, in alternating order, every run writing new
// reports; the floor's spread shows what the file system allows many
// processes in one folder at once.
void timeSpread(const Options& options, Set& set) {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  const int rounds = options.rounds > 0 ? options.rounds : set.rounds;
  std::printf(
      "| Program | Statements | Rounds | one process ms, median [min-max] | statements/s, "
      "one core | xargs -P %ld -n 100 ms, median [min-max] | statements/s, %ld cores | "
      "per core |\n|---|---:|---:|---:|---:|---:|---:|---:|\n",
      cores, cores);
  for (const auto& [label, program] :
       {std::pair<std::string, std::string>{"mode", options.converter},
        {"floor", options.floorProgram}}) {
    const std::string folder = folderOf(options, set, Case::fresh, label);
    const std::vector<std::string> spreadCommand = {
        "sh", "-c",
        "find . -maxdepth 1 -iname '*.htm' -print0 | xargs -0 -P \"$(nproc)\" -n 100 \"$0\" --",
        program};
    const std::vector<std::string> lone = {program, "--", "."};
    std::vector<double> spreadWalls;
    std::vector<double> loneWalls;
    for (int round = 0; round < rounds; ++round) {
      for (int turn = 0; turn < 2; ++turn) {
        const bool spreadTurn = (round + turn) % 2 == 0;
        arrange(options, set, Case::fresh, folder);
        (spreadTurn ? spreadWalls : loneWalls)
            .push_back(runOnce(spreadTurn ? spreadCommand : lone, folder).wallMs);
      }
    }
    const double spreadMs = median(spreadWalls);
    const double loneMs = median(loneWalls);
    std::printf("| %s | %d | %d | %s | %.0f | %s | %.0f | %.0f |\n", label.c_str(), set.count,
                rounds, spread(loneWalls).c_str(), set.count / (loneMs / 1e3),
                spread(spreadWalls).c_str(), set.count / (spreadMs / 1e3),
                set.count / (spreadMs / 1e3) / static_cast<double>(cores));
  }
}

// --- Options.

Set parseSet(const std::string& label) {
  Set set;
  set.label = label;
  char* end = nullptr;
  set.count = static_cast<int>(std::strtol(label.c_str(), &end, 10));
  if (*end == 'x') {
    char* suffix = nullptr;
    const double size = std::strtod(end + 1, &suffix);
    const std::int64_t scale = *suffix == 'K' ? 1000 : *suffix == 'M' ? 1000 * 1000 : 0;
    if (scale == 0 || suffix[1] != '\0' || size <= 0) {
      die("unknown set " + label + " (N or NxSIZE, SIZE like 100K or 20M)");
    }
    set.bytes = static_cast<std::int64_t>(size * static_cast<double>(scale));
  } else if (*end != '\0') {
    die("unknown set " + label);
  }
  if (set.count <= 0) {
    die("unknown set " + label);
  }
  // Short runs are noisy and take more rounds.
  const std::int64_t total = set.count * (set.bytes > 0 ? set.bytes : 8500);
  set.rounds = total < 100000 ? 201 : total < 1000000 ? 51 : total < 50000000 ? 31 : 7;
  return set;
}

[[noreturn]] void usage() {
  die("usage: statement_table --converter TOLVEK_M --floor STATEMENT_FLOOR --peer PEER.awk\n"
      "  --awk AWK [--awk AWK...] --work FOLDER [--examples FOLDER] [--node TOLVEK_M.JS]\n"
      "  [--sets 1,100,1000,10000,10x20M] [--rounds N] [--seed N] [--no-instructions]\n"
      "  [--calls] [--no-sync] [--smoke | --xargs]");
}

Options parse(int argc, char** argv) {
  Options options;
  std::string sets = "1,100,1000,10000,10x20M";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (readSharedOption(argc, argv, &i, &options)) {
      continue;
    }
    if (arg == "--converter" && hasValue) {
      options.converter = absolute(argv[++i]);
    } else if (arg == "--floor" && hasValue) {
      options.floorProgram = absolute(argv[++i]);
    } else if (arg == "--peer" && hasValue) {
      options.peer = absolute(argv[++i]);
    } else if (arg == "--awk" && hasValue) {
      options.awks.push_back(argv[++i]);
    } else if (arg == "--node" && hasValue) {
      options.node = absolute(argv[++i]);
    } else if (arg == "--sets" && hasValue) {
      sets = argv[++i];
    } else if (arg == "--no-sync") {
      options.sync = false;
    } else if (arg == "--xargs") {
      options.xargs = true;
    } else {
      usage();
    }
  }
  if (options.converter.empty() || options.floorProgram.empty() || options.peer.empty() ||
      options.awks.empty() || options.work.empty()) {
    usage();
  }
  for (const std::string& label : commaList(sets)) {
    options.sets.push_back(parseSet(label));
  }
  settleInstructions(&options, true);
  settleCalls(&options);
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse(argc, argv);
  // Bytes, not characters, for awk; English outcome lines from the mode.
  setenv("LC_ALL", "C", 1);
  makeFolder(options.work);
  options.work = absolute(options.work);
  ExampleStatement example;
  if (!loadExample(options.examples, &example)) {
    die("no usable example statement in " + options.examples);
  }
  std::vector<Program> programs = {{"mode", {options.converter, "--"}, Kind::mode},
                                   {"floor", {options.floorProgram, "--"}, Kind::floor}};
  for (const std::string& awk : options.awks) {
    programs.push_back({awk, {awk, "-f", options.peer}, Kind::awk});
  }
  const std::string loadBefore = loadAverage();
  for (Set& set : options.sets) {
    prepare(options, example, set, programs);
    checkSet(options, set, programs);
  }
  if (options.smoke) {
    if (options.calls) {
      countCalls(options, example, {programs[0], programs[1]}, true);
    }
    if (options.callsSkipped) {
      // The reports were checked, the system calls were not: ctest shows
      // the test skipped (SKIP_RETURN_CODE), not passed.
      std::printf(
          "SKIP: strace missing (package strace); the reports were checked, the system calls "
          "not\n");
      return skipStatus;
    }
    return 0;
  }
  std::printf("\nMachine: %s\nDate: ", machine().c_str());
  const std::time_t now = std::time(nullptr);
  char date[64];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::printf("%s\n", date);
  if (options.xargs) {
    timeSpread(options, options.sets.back());
    std::printf("Load average (1, 5, 15 minutes): %s before, %s after\n", loadBefore.c_str(),
                loadAverage().c_str());
    return 0;
  }
  std::mt19937 shuffle(options.seed);
  std::vector<std::vector<Measured>> results;
  for (const Set& set : options.sets) {
    results.push_back(measure(options, set, programs, shuffle));
    std::fprintf(stderr, "statement_table: %s done\n", set.label.c_str());
  }
  std::printf("Load average (1, 5, 15 minutes): %s before, %s after\n\n", loadBefore.c_str(),
              loadAverage().c_str());
  printTable(options.sets, results, programs);
  printTargets(options.sets, results, programs);
  std::fflush(stdout);
  if (options.calls) {
    countCalls(options, example, programs, false);
  }
  if (!options.node.empty()) {
    timeNode(options, example, shuffle);
  }
  std::fflush(stdout);
  if (options.instructions) {
    Set hundred = parseSet("100");
    Set twoThousand = parseSet("2000");
    hundred.label = "instructions-100";
    twoThousand.label = "instructions-2000";
    prepare(options, example, hundred, programs);
    prepare(options, example, twoThousand, programs);
    std::printf(
        "\nInstructions (callgrind, user space): a run on 100 statements, and per "
        "statement from 100 to 2,000 ((I(2000) - I(100)) / 1900):\n\n| Case | Program | on 100 "
        "| per statement |\n|---|---|---:|---:|\n");
    for (const Case c : allCases) {
      for (const Program& program : programs) {
        double counted[2] = {};
        for (int i = 0; i < 2; ++i) {
          const Set& set = i == 0 ? hundred : twoThousand;
          const std::string folder = folderOf(options, set, c, program.label);
          if (c == Case::unchanged) {
            runOnce(commandOf(program, set), folder);
          }
          arrange(options, set, c, folder);
          counted[i] = instructionsOf(program, set, folder);
        }
        std::printf("| %s | %s | %.0f | %.0f |\n", labelOf(c), program.label.c_str(), counted[0],
                    (counted[1] - counted[0]) / 1900);
      }
    }
  }
  return 0;
}
