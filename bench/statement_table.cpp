// SPDX-License-Identifier: MIT
// statement_table: times the statement mode ("tolvek_m -- FOLDER") beside
// its floor (bench/statement_floor.c) and the awk peer (bench/peer.awk,
// under each awk given) on sets of generated statements, and prints one
// Markdown table with the targets beside each row. Every round runs every
// program once on its own folder of the set (hard links to the same
// statements, so all read the same cached files), in a new shuffled order;
// the ratios are taken within a round. Each run replaces the reports the
// run before left, as a second run on a month's folder does.
//
// Before anything is timed, every program runs once on every set: the
// mode must say "done" for each statement, the floor must write the same
// reports and outcome lines, and each awk must write exactly the call lines
// of the mode's reports. --smoke stops after these checks (a ctest).
//
// A set is N (N statements of the example's size, each its own calls) or
// NxSIZE (N statements of SIZE bytes, K and M in thousands and millions).
// Instructions (callgrind, user space) are counted on the sets 100 and
// 2000; peak resident memory on sets of 1,000 statements and more.
// --xargs times the folder spread over every core instead (find | xargs
// -P "$(nproc)" -n 100 tolvek_m --) on the largest set; run it without
// taskset, which would hold every worker to one core.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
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
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "driver_support.h"
#include "statement_generator.h"

namespace {

struct Set {
  std::string label;
  int count = 0;
  std::int64_t bytes = 0;  // 0: the example's size
  int rounds = 0;
  std::vector<std::string> names;
  std::int64_t totalBytes = 0;
};

// A program measured on every set: the mode, its floor, the peer under one awk.
struct Program {
  std::string label;
  std::vector<std::string> command;  // the names are added after it
  bool namesEach = false;            // given the statements' names, not the folder
};

struct Options {
  std::string converter;
  std::string floorProgram;
  std::string peer;
  std::vector<std::string> awks;
  std::string work;
  std::string examples = TOLVEK_EXAMPLES;
  std::vector<Set> sets;
  int rounds = 0;
  unsigned seed = 1;
  bool smoke = false;
  bool instructions = true;
  bool xargs = false;
};

struct Sample {
  double wallMs = 0;
  double userMs = 0;
  double systemMs = 0;
};

std::vector<std::string> commandOf(const Program& program, const Set& set) {
  std::vector<std::string> command = program.command;
  if (program.namesEach) {
    command.insert(command.end(), set.names.begin(), set.names.end());
  } else {
    command.push_back(".");
  }
  return command;
}

std::string folderOf(const Options& options, const Set& set, const std::string& program) {
  return options.work + "/" + set.label + "/" + program;
}

Sample runOnce(const std::vector<std::string>& command, const std::string& folder,
               const std::string& output = "") {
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
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    die(command[0] + " ended with " + statusText(status) + " in " + folder);
  }
  Sample sample;
  sample.wallMs = static_cast<double>(end.tv_sec - begin.tv_sec) * 1e3 +
                  static_cast<double>(end.tv_nsec - begin.tv_nsec) / 1e6;
  sample.userMs = milliseconds(usage.ru_utime);
  sample.systemMs = milliseconds(usage.ru_stime);
  return sample;
}

// --- The sets and the checks.

std::string reportOf(const std::string& statement) {
  return statement.substr(0, statement.size() - 4) + ".txt";
}

void prepare(const Options& options, const ExampleStatement& example, Set& set,
             const std::vector<Program>& programs) {
  const std::string statements = folderOf(options, set, "statements");
  makeFolder(options.work + "/" + set.label);
  makeFolder(statements);
  // A small statement is the example's size, its calls its own.
  const std::int64_t wanted =
      set.bytes > 0
          ? set.bytes
          : static_cast<std::int64_t>(readWhole(options.examples + "/statement.htm").size());
  for (int i = 0; i < set.count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "S%05d.htm", i);
    set.names.push_back(name);
    const std::string path = statements + "/" + name;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
      GeneratedStatement made;
      if (!writeStatement(example, path, wanted, static_cast<std::uint32_t>(i + 1), &made)) {
        die("cannot write " + path);
      }
      stat(path.c_str(), &info);
    }
    set.totalBytes += info.st_size;
  }
  for (const Program& program : programs) {
    const std::string folder = folderOf(options, set, program.label);
    makeFolder(folder);
    for (const std::string& name : set.names) {
      const std::string link = folder + "/" + name;
      unlink(link.c_str());
      if (::link((statements + "/" + name).c_str(), link.c_str()) != 0) {
        die("cannot link " + name + " into " + folder);
      }
      unlink(reportOf(link).c_str());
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

void checkSet(const Options& options, const Set& set, const std::vector<Program>& programs) {
  const std::string modeFolder = folderOf(options, set, programs[0].label);
  const std::string outcomes = readWhole(modeFolder + ".out");
  std::string expected;
  for (const std::string& name : set.names) {
    expected += name + ": done\n";
  }
  if (outcomes != expected) {
    die(set.label + ": the mode did not say \"done\" for every statement (" + modeFolder + ".out)");
  }
  if (readWhole(folderOf(options, set, programs[1].label) + ".out") != outcomes) {
    die(set.label + ": the floor's outcome lines differ from the mode's");
  }
  for (const std::string& name : set.names) {
    const std::string report = readWhole(modeFolder + "/" + reportOf(name));
    const std::string calls = callLinesOf(report);
    if (calls.empty()) {
      die(set.label + ": no call lines in the mode's report of " + name);
    }
    for (std::size_t p = 1; p < programs.size(); ++p) {
      const std::string other =
          readWhole(folderOf(options, set, programs[p].label) + "/" + reportOf(name));
      const bool isFloor = p == 1;
      if (other != (isFloor ? report : calls)) {
        die(set.label + ": " + programs[p].label + "'s report of " + name + " differs from " +
            (isFloor ? "the mode's report" : "the mode's call lines"));
      }
    }
  }
  std::printf("%s: %d statements; the floor's reports and the peer's call lines equal the mode's\n",
              set.label.c_str(), set.count);
}

// --- Measuring.

struct Measured {
  std::vector<std::vector<Sample>> samples;  // per program, per round
  std::vector<long> peakKiB;                 // per program; 0: not measured
  std::vector<double> instructionsPerStatement;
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

Measured measure(const Options& options, const Set& set, const std::vector<Program>& programs,
                 std::mt19937& shuffle) {
  Measured measured;
  measured.samples.resize(programs.size());
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    order.push_back(i);
  }
  const int rounds = options.rounds > 0 ? options.rounds : set.rounds;
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (const std::size_t p : order) {
      measured.samples[p].push_back(
          runOnce(commandOf(programs[p], set), folderOf(options, set, programs[p].label)));
    }
  }
  measured.peakKiB.assign(programs.size(), 0);
  if (set.count >= 1000) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      std::vector<double> peaks;
      for (int i = 0; i < 3; ++i) {
        int status = 0;
        peaks.push_back(static_cast<double>(peakResidentOf(
            commandOf(programs[p], set), folderOf(options, set, programs[p].label), &status)));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
          die(programs[p].label + " ended with " + statusText(status) + " under ptrace");
        }
      }
      measured.peakKiB[p] = static_cast<long>(median(peaks));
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

// --- The table.

std::string spread(const std::vector<double>& values) {
  return format("%.3f [%.3f-%.3f]", median(values), *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

std::string verdict(double value, double limit) {
  return format("%.2f (<= %.2f: ", value, limit) + (value <= limit ? "met)" : "MISSED)");
}

void printTable(const std::vector<Set>& sets, const std::vector<Measured>& results,
                const std::vector<Program>& programs) {
  std::string head = "| Set | Statements | Bytes | Rounds |";
  std::string rule = "|---|---:|---:|---:|";
  for (const Program& program : programs) {
    head += " " + program.label + " ms, median [min-max] |";
    rule += "---:|";
  }
  head += " mode user / system ms | mode statements/s |";
  rule += "---:|---:|";
  for (std::size_t p = 1; p < programs.size(); ++p) {
    head += " mode / " + programs[p].label + " |";
    rule += "---:|";
  }
  head += " peak RSS KiB |";
  rule += "---|";
  std::printf("%s\n%s\n", head.c_str(), rule.c_str());
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const Set& set = sets[s];
    const Measured& m = results[s];
    std::string line = "| " + set.label + " | " + std::to_string(set.count) + " | " +
                       std::to_string(set.totalBytes) + " | " +
                       std::to_string(m.samples[0].size()) + " |";
    for (std::size_t p = 0; p < programs.size(); ++p) {
      line += " " + spread(wallOf(m.samples[p])) + " |";
    }
    std::vector<double> user;
    std::vector<double> system;
    for (const Sample& sample : m.samples[0]) {
      user.push_back(sample.userMs);
      system.push_back(sample.systemMs);
    }
    const double wall = median(wallOf(m.samples[0]));
    line += format(" %.1f / %.1f |", median(user), median(system));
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

const Set* findSet(const std::vector<Set>& sets, const std::string& label, std::size_t* at) {
  for (std::size_t s = 0; s < sets.size(); ++s) {
    if (sets[s].label == label) {
      *at = s;
      return &sets[s];
    }
  }
  return nullptr;
}

void printTargets(const std::vector<Set>& sets, const std::vector<Measured>& results,
                  const std::vector<Program>& programs) {
  std::printf("\nTargets (median wall ratios within a round; not checked, only said):\n");
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const Measured& m = results[s];
    std::string line = "- " + sets[s].label + ":";
    for (std::size_t p = 2; p < programs.size(); ++p) {
      const double toAwk = median(ratios(m.samples[0], m.samples[p]));
      line += " mode / " + programs[p].label + " " +
              verdict(toAwk, sets[s].count == 1 && sets[s].bytes == 0 ? 1.0 : 0.67) + ";";
    }
    if (sets[s].count > 1) {
      line += " mode / floor " + verdict(median(ratios(m.samples[0], m.samples[1])), 1.05);
    }
    std::printf("%s\n", line.c_str());
  }
  std::size_t thousand = 0;
  std::size_t tenThousand = 0;
  if (findSet(sets, "1000", &thousand) != nullptr &&
      findSet(sets, "10000", &tenThousand) != nullptr) {
    const double a = median(wallOf(results[thousand].samples[0]));
    const double b = median(wallOf(results[tenThousand].samples[0]));
    std::printf("- 10,000 statements against 1,000: %s\n", verdict(b / a, 10.5).c_str());
    const long small = results[thousand].peakKiB[0];
    const long large = results[tenThousand].peakKiB[0];
    // The names the mode keeps: each name and its record, some 64 bytes.
    const long namesKiB = (sets[tenThousand].count - sets[thousand].count) * 64 / 1024;
    std::printf(
        "- peak RSS of the mode: %ld KiB at 1,000, %ld KiB at 10,000 (grows %ld KiB; "
        "flat apart from the names' %ld KiB: %s; under 8 MiB: %s)\n",
        small, large, large - small, namesKiB, large - small <= namesKiB + 256 ? "met" : "MISSED",
        large < 8 * 1024 ? "met" : "MISSED");
  }
}

// --- The folder over every core.

// The mode and its floor, each alone on the set and spread over every core
// by the manual's recipe, in alternating order; the floor's spread shows
// what the file system allows many processes in one folder at once.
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
    const std::string folder = folderOf(options, set, label);
    const std::vector<std::string> spreadCommand = {
        "sh", "-c",
        "find . -maxdepth 1 -iname '*.htm' -print0 | xargs -0 -P \"$(nproc)\" -n 100 \"$0\" --",
        program};
    const std::vector<std::string> lone = {program, "--", "."};
    runOnce(spreadCommand, folder);
    std::vector<double> spreadWalls;
    std::vector<double> loneWalls;
    for (int round = 0; round < rounds; ++round) {
      if (round % 2 == 0) {
        spreadWalls.push_back(runOnce(spreadCommand, folder).wallMs);
        loneWalls.push_back(runOnce(lone, folder).wallMs);
      } else {
        loneWalls.push_back(runOnce(lone, folder).wallMs);
        spreadWalls.push_back(runOnce(spreadCommand, folder).wallMs);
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
      "  --awk AWK [--awk AWK...] --work FOLDER [--examples FOLDER]\n"
      "  [--sets 1,100,1000,10000,10x20M] [--rounds N] [--seed N] [--no-instructions]\n"
      "  [--smoke | --xargs]");
}

Options parse(int argc, char** argv) {
  Options options;
  std::string sets = "1,100,1000,10000,10x20M";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--converter" && hasValue) {
      options.converter = absolute(argv[++i]);
    } else if (arg == "--floor" && hasValue) {
      options.floorProgram = absolute(argv[++i]);
    } else if (arg == "--peer" && hasValue) {
      options.peer = absolute(argv[++i]);
    } else if (arg == "--awk" && hasValue) {
      options.awks.push_back(argv[++i]);
    } else if (arg == "--work" && hasValue) {
      options.work = argv[++i];
    } else if (arg == "--examples" && hasValue) {
      options.examples = argv[++i];
    } else if (arg == "--sets" && hasValue) {
      sets = argv[++i];
    } else if (arg == "--rounds" && hasValue) {
      options.rounds = std::atoi(argv[++i]);
    } else if (arg == "--seed" && hasValue) {
      options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--no-instructions") {
      options.instructions = false;
    } else if (arg == "--smoke") {
      options.smoke = true;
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
  for (std::size_t at = 0; at <= sets.size();) {
    std::size_t comma = sets.find(',', at);
    if (comma == std::string::npos) {
      comma = sets.size();
    }
    options.sets.push_back(parseSet(sets.substr(at, comma - at)));
    at = comma + 1;
  }
  if (options.smoke || std::system("valgrind --version >/dev/null 2>&1") != 0) {
    options.instructions = false;
  }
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
  std::vector<Program> programs = {{"mode", {options.converter, "--"}, false},
                                   {"floor", {options.floorProgram, "--"}, false}};
  for (const std::string& awk : options.awks) {
    programs.push_back({awk, {awk, "-f", options.peer}, true});
  }
  const std::string loadBefore = loadAverage();
  for (Set& set : options.sets) {
    prepare(options, example, set, programs);
    // The first run of each warms the caches and proves them equivalent.
    for (const Program& program : programs) {
      const std::string folder = folderOf(options, set, program.label);
      runOnce(commandOf(program, set), folder, folder + ".out");
    }
    checkSet(options, set, programs);
  }
  if (options.smoke) {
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
  std::vector<Measured> results;
  for (const Set& set : options.sets) {
    results.push_back(measure(options, set, programs, shuffle));
    std::fprintf(stderr, "statement_table: %s done\n", set.label.c_str());
  }
  std::printf("Load average (1, 5, 15 minutes): %s before, %s after\n\n", loadBefore.c_str(),
              loadAverage().c_str());
  printTable(options.sets, results, programs);
  printTargets(options.sets, results, programs);
  if (options.instructions) {
    Set hundred = parseSet("100");
    Set twoThousand = parseSet("2000");
    hundred.label = "instructions-100";
    twoThousand.label = "instructions-2000";
    prepare(options, example, hundred, programs);
    prepare(options, example, twoThousand, programs);
    std::printf(
        "\nInstructions (callgrind, user space): a run on 100 statements, and per "
        "statement from 100 to 2,000 ((I(2000) - I(100)) / 1900):\n");
    for (const Program& program : programs) {
      const double a = instructionsOf(program, hundred, folderOf(options, hundred, program.label));
      const double b =
          instructionsOf(program, twoThousand, folderOf(options, twoThousand, program.label));
      std::printf("- %s: %.0f on 100 (%.0f per statement), %.0f per statement\n",
                  program.label.c_str(), a, a / 100, (b - a) / 1900);
    }
  }
  return 0;
}
