// SPDX-License-Identifier: MIT
// bench_table: times the converter against the floor program (bench/floor.c)
// on generated statements, for one or more builds side by side, and prints
// one Markdown table. Every round runs every program once, in a new shuffled
// order; a build's ratio for the round is its converter's wall time over its
// floor's, and the table gives the median of those ratios with their range.
//
// Before anything is timed, every program must turn the example into its
// expected report, and on every size each converter and floor must leave
// byte-identical reports with the expected number of lines. --smoke stops
// after these checks (a ctest uses it); with --calls it also runs each pair
// under strace and requires the same system calls in the same order, with
// the same sizes for every read and write.
#include <fcntl.h>
#include <signal.h>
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
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "driver_options.h"
#include "driver_support.h"
#include "statement_generator.h"

namespace {

// Drives the benchmark from command line to printed report, one child process at a time. parse
// fixes the builds and sizes, checkExample and prepare make the folders and compare reports,
// measure fills the samples, and the print functions only read what was gathered. The index of a
// build ties everything together: it selects the same build in Options::builds, in Row::builds and
// in the folder names made by folderOf. prepare has to run before measure and countInstructions,
// which reuse its folders and statements. A failed check ends the process through die, so later
// steps can rely on earlier ones.
struct Size {
  std::string label;
  std::int64_t bytes;  // 0: an empty statement file
  int rounds;          // default rounds; short runs are noisy and take more
};

// Each default round count is odd, so the median is a ratio that was really measured and not the
// mean of two. The labels double as folder names and as keys for findRow.
const Size knownSizes[] = {
    {"empty", 0, 2001},
    {"10K", 10 * 1000, 2001},
    {"1M", 1000 * 1000, 201},
    {"10M", 10 * 1000 * 1000, 41},
    {"20M", 20 * 1000 * 1000, 31},
    {"100M", 100 * 1000 * 1000, 15},
};

// The targets each build's ratios are held to.
struct Target {
  // Matched against a row's label by findRow; a target whose size was not run is left out of the
  // report.
  const char* size;
  double ratio;
};
const Target targets[] = {
    {"empty", 1.10}, {"10K", 1.10}, {"1M", 1.05}, {"20M", 1.05}, {"100M", 1.05}};
// Used for two limits in printTargets: how far a converter's peak may lie above its floor's, and
// how far its own peaks may spread from 10K up.
constexpr long rssAboveFloorKiB = 256;
// ctest's SKIP_RETURN_CODE for bench_smoke (bench/CMakeLists.txt).
constexpr int skipStatus = 77;

// A build: its converter and the floor linked the same way.
struct Build {
  std::string label;
  std::string converter;
  std::string floorProgram;
};

struct Options : SharedOptions {
  std::vector<Build> builds;
  std::vector<std::string> emulator;  // e.g. Wine: the programs run under it
  std::vector<Size> sizes;
};

struct Sample {
  double wallMs = 0;
  double userMs = 0;
  double systemMs = 0;
  // Page faults (minor and major) of the child's whole life, the few of the
  // forked copy before its exec included: the same for either program.
  double pageFaults = 0;
};

// Element i of both vectors comes from the same round, which ratiosOf depends on. The two peaks
// are medians set by prepare and stay 0 in a smoke run.
struct Series {
  std::vector<Sample> converter;
  std::vector<Sample> floorRun;
  long converterPeakKiB = 0;
  long floorPeakKiB = 0;
};

struct Row {
  Size size;
  GeneratedStatement statement;
  // Stays 0 until measure settles the count.
  int rounds = 0;
  std::vector<Series> builds;  // in the order of Options::builds
};

void checkStatus(int status, const std::vector<std::string>& command, const std::string& folder) {
  // A signal counts as a failure just as a nonzero exit does. The message names the last word of
  // the command, which is the measured program even when emulator, strace or valgrind words
  // precede it.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    die(command.back() + " ended with " + statusText(status) + " in " + folder);
  }
}

// Under an emulator (Wine), a program now and then fails to start at all;
// such a run is made again, at most this many times in a row, and counted.
constexpr int emulatorRetries = 3;
int runsRepeated = 0;

// One timed run.
Sample runOnce(const std::vector<std::string>& command, const std::string& folder,
               bool emulated = false) {
  timespec begin{};
  timespec end{};
  int status = 0;
  rusage usage{};
  for (int attempt = 0;; ++attempt) {
    clock_gettime(CLOCK_MONOTONIC, &begin);
    const pid_t child = startChild(command, folder, false);
    while (wait4(child, &status, 0, &usage) < 0) {
      if (errno != EINTR) {
        die("wait4 failed");
      }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!emulated || attempt == emulatorRetries ||
        (WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      break;
    }
    std::fprintf(stderr, "bench_table: %s ended with %s in %s; run again\n", command.back().c_str(),
                 statusText(status).c_str(), folder.c_str());
    ++runsRepeated;
  }
  checkStatus(status, command, folder);
  Sample sample;
  sample.wallMs = static_cast<double>(end.tv_sec - begin.tv_sec) * 1e3 +
                  static_cast<double>(end.tv_nsec - begin.tv_nsec) / 1e6;
  sample.userMs = milliseconds(usage.ru_utime);
  sample.systemMs = milliseconds(usage.ru_stime);
  sample.pageFaults = static_cast<double>(usage.ru_minflt + usage.ru_majflt);
  return sample;
}

long peakResidentKiB(const std::vector<std::string>& command, const std::string& folder) {
  int status = 0;
  // This run is traced by ptrace and therefore slowed, so its duration is not measured.
  const long peak = peakResidentOf(command, folder, &status);
  checkStatus(status, command, folder);
  return peak;
}

std::vector<std::string> commandFor(const Options& options, const std::string& program) {
  // The program goes last, after a copy of the emulator's words; with no emulator the command is
  // the program alone. checkStatus counts on that position.
  std::vector<std::string> command = options.emulator;
  command.push_back(program);
  return command;
}

template <typename Field>
double medianOf(const std::vector<Sample>& samples, Field field) {
  // `field` is a pointer to a member of Sample, such as &Sample::wallMs, so one function serves
  // all three times. There must be at least one sample, because median has no result for an empty
  // list.
  std::vector<double> values;
  for (const Sample& sample : samples) {
    values.push_back(sample.*field);
  }
  return median(values);
}

std::vector<double> ratiosOf(const Series& series) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < series.converter.size(); ++i) {
    // Dividing within a round lets slow drifts of the machine act on both sides alike: 12 ms over
    // 10 ms gives 1.2. Both vectors have the same length because measure runs every program once a
    // round.
    ratios.push_back(series.converter[i].wallMs / series.floorRun[i].wallMs);
  }
  return ratios;
}

void writeWhole(const std::string& path, const std::string& text) {
  // Truncating replaces earlier content, so an empty text leaves an empty file; makeStatement uses
  // that for the size of 0 bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    die("cannot write " + path);
  }
}

// A run folder: the settings file and the shared statement, hard-linked so
// that every program reads the same cached file.
void prepareRunFolder(const std::string& folder, const std::string& statement) {
  // Makes one level only, so the parent folder must already exist.
  makeFolder(folder);
  writeWhole(folder + "/" + settingsFileName, settingsFileText());
  const std::string link = folder + "/" + statementFileName;
  // link() refuses a name that exists, so a link from an earlier benchmark run has to go first.
  // The result is ignored because on a first run there is nothing to remove.
  unlink(link.c_str());
  if (::link(statement.c_str(), link.c_str()) != 0) {
    die("cannot link " + statement + " into " + folder);
  }
  // Removes the report of an earlier benchmark run, so that a program which writes none cannot
  // pass the comparison with an old one.
  unlink((folder + "/" + reportFileName).c_str());
}

std::int64_t countLines(const std::string& report) {
  std::int64_t lines = 0;
  // Counts line ends, not lines of text: "a\r\nb" gives 1, since the unfinished last line has no
  // CR LF. The search resumes two characters on, just past the pair it found.
  for (std::size_t at = report.find("\r\n"); at != std::string::npos;
       at = report.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

std::string folderOf(const Options& options, const std::string& size, std::size_t build,
                     const char* program) {
  // For example WORK/1M/0-converter and WORK/1M/0-floor for the first build. The index keeps
  // folders apart even when two builds share a label.
  return options.work + "/" + size + "/" + std::to_string(build) + "-" + program;
}

// The floor stands for the same work only if it wrote the same report.
void checkReports(const Row& row, const Build& build, const std::string& converterFolder,
                  const std::string& floorFolder) {
  const std::string converterReport = readWhole(converterFolder + "/" + reportFileName);
  const std::string floorReport = readWhole(floorFolder + "/" + reportFileName);
  const std::string what = build.label + ", " + row.size.label;
  if (converterReport != floorReport) {
    die(what + ": the converter's report (" + std::to_string(converterReport.size()) +
        " bytes) differs from the floor's (" + std::to_string(floorReport.size()) + " bytes)");
  }
  // Equal reports could still both be cut short, so the count is also held against what the
  // generator expects. One report is enough here, as the two are known to be identical.
  const std::int64_t lines = countLines(converterReport);
  if (lines != row.statement.reportLines) {
    die(what + ": the report holds " + std::to_string(lines) + " lines, not " +
        std::to_string(row.statement.reportLines));
  }
}

// Every program on the example itself must give its expected report.
void checkExample(const Options& options) {
  const std::string folder = options.work + "/example";
  makeFolder(folder);
  const std::string statement = folder + "/" + statementFileName;
  // The example is copied into the work folder because prepareRunFolder hard-links it, and a hard
  // link cannot cross file systems.
  writeWhole(statement, readWhole(options.examples + "/statement.htm"));
  const std::string expected = readWhole(options.examples + "/expected.txt");
  for (std::size_t b = 0; b < options.builds.size(); ++b) {
    // Iterates over pointers so that the address tells converter from floor below. Comparing the
    // paths would fail to separate them if one program were given for both.
    for (const std::string* program :
         {&options.builds[b].converter, &options.builds[b].floorProgram}) {
      const std::string runFolder =
          folder + "/" + std::to_string(b) +
          (program == &options.builds[b].converter ? "-converter" : "-floor");
      prepareRunFolder(runFolder, statement);
      runOnce(commandFor(options, *program), runFolder);
      if (readWhole(runFolder + "/" + reportFileName) != expected) {
        die(*program + " does not turn the example into its expected report");
      }
    }
  }
}

// --- The system calls under strace.

// What one traced call is for the comparison: its name, and for a read or a
// write also the handle, the size asked for and the result. Addresses,
// buffers and the program's own path are left out, and so are the dynamic
// loader's own calls: those before the program's thread is set up (up to
// rseq, or set_robust_list where the system has no rseq) and after it to the
// loader's unmapping of its cache. How many maps the loader makes for its
// own tables, and when, depends on how many names a build imports, not on
// anything the program does.
std::vector<std::string> tracedCalls(const std::string& traceFile) {
  std::vector<std::string> lines;
  {
    std::ifstream in(traceFile);
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("rseq(", 0) == 0 || lines[i].rfind("set_robust_list(", 0) == 0) {
      start = i + 1;
    }
    if (lines[i].rfind("rseq(", 0) == 0) {
      break;
    }
  }
  for (std::size_t i = start; i < lines.size() && i < start + 32; ++i) {
    if (lines[i].rfind("munmap(", 0) == 0) {
      start = i + 1;
      break;
    }
  }
  std::vector<std::string> calls;
  for (std::size_t i = start; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line.rfind("---", 0) == 0 || line.rfind("+++", 0) == 0) {
      continue;
    }
    const std::size_t open = line.find('(');
    if (open == std::string::npos) {
      continue;
    }
    const std::string name = line.substr(0, open);
    if (name == "execve") {
      continue;
    }
    if (name != "read" && name != "write") {
      calls.push_back(name);
      continue;
    }
    // read(3, ""..., 128)     = 128: strace pads before the result.
    const std::size_t comma = line.find(',', open);
    const std::size_t equals = line.rfind(" = ");
    const std::size_t close = equals == std::string::npos ? equals : line.rfind(')', equals);
    const std::size_t lastComma = close == std::string::npos ? close : line.rfind(", ", close);
    if (comma == std::string::npos || lastComma == std::string::npos || lastComma < comma) {
      calls.push_back(line);
      continue;
    }
    calls.push_back(name + "(" + line.substr(open + 1, comma - open - 1) + ", " +
                    line.substr(lastComma + 2, close - lastComma - 2) +
                    ") = " + line.substr(equals + 3));
  }
  return calls;
}

std::vector<std::string> traceRun(const Options& options, const std::string& program,
                                  const std::string& folder) {
  // The trace lies beside the run folder, not in it. Because the child changes into `folder`
  // before strace opens the file, the path must be absolute, which main ensures.
  const std::string traceFile = folder + ".strace";
  // "-s 0" prints no buffer content, which leaves the short form tracedCalls takes apart, and "-o"
  // keeps the trace out of the program's own streams.
  std::vector<std::string> command = {"strace", "-qq", "-s", "0", "-o", traceFile};
  for (const std::string& word : commandFor(options, program)) {
    command.push_back(word);
  }
  runOnce(command, folder);
  return tracedCalls(traceFile);
}

void compareCalls(const Options& options, const Build& build, const std::string& label,
                  const std::string& converterFolder, const std::string& floorFolder) {
  const std::vector<std::string> converter = traceRun(options, build.converter, converterFolder);
  const std::vector<std::string> floorCalls = traceRun(options, build.floorProgram, floorFolder);
  // The order counts as well as the content, since the lists are compared element by element.
  if (converter == floorCalls) {
    std::printf("%s, %s: the same %zu system calls\n", build.label.c_str(), label.c_str(),
                converter.size());
    return;
  }
  // Finds the first difference, which may be the end of the shorter list: with 12 and 10 calls and
  // the first 10 alike, `at` is 10 and the message names call 11.
  std::size_t at = 0;
  while (at < converter.size() && at < floorCalls.size() && converter[at] == floorCalls[at]) {
    ++at;
  }
  std::string message = build.label + ", " + label + ": the system calls differ at call " +
                        std::to_string(at + 1) + " (converter " + std::to_string(converter.size()) +
                        " calls, floor " + std::to_string(floorCalls.size()) + "):";
  // Shows up to three calls before the difference and four from it on, with "-" where a list has
  // ended. The test avoids wrapping below zero, as `at` is unsigned: 10 prints indexes 7 to 13,
  // and 1 prints 0 to 4.
  for (std::size_t i = at >= 3 ? at - 3 : 0; i < at + 4; ++i) {
    message += "\n  " + (i < converter.size() ? converter[i] : std::string("-")) + "   |   " +
               (i < floorCalls.size() ? floorCalls[i] : std::string("-"));
  }
  die(message + "\n(traces: " + converterFolder + ".strace, " + floorFolder + ".strace)");
}

// --- Instructions, counted by callgrind.

// The instructions of one run, as callgrind counts them (user space only).
double instructionsOf(const std::string& program, const std::string& folder) {
  const std::string out = folder + ".callgrind";
  const std::string log = folder + ".callgrind.log";
  // The log goes to its own file because the child's standard error is /dev/null. No emulator is
  // added here, as parse turns the counting off when one is set.
  runOnce(
      {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--log-file=" + log, program},
      folder);
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find("Collected : ");
    if (at != std::string::npos) {
      // 12 is the length of "Collected : ", so the conversion starts at the first digit of the
      // count.
      return std::strtod(line.c_str() + at + 12, nullptr);
    }
  }
  die("no instruction count in " + log);
}

struct Instructions {
  double converterStart = 0;  // a run on the empty statement
  double floorStart = 0;
  double converterPerCall = 0;  // (the 1M run minus the empty one) per call line
  double floorPerCall = 0;
};

// --- Measuring.

GeneratedStatement makeStatement(const ExampleStatement& example, const Size& size,
                                 const std::string& path) {
  GeneratedStatement made;
  // No generator runs for the empty size; the counts keep the values a new GeneratedStatement
  // starts with.
  if (size.bytes == 0) {
    writeWhole(path, "");
    return made;
  }
  if (!writeStatement(example, path, size.bytes, 1, &made)) {
    die("cannot write " + path);
  }
  return made;
}

Row prepare(const Options& options, const ExampleStatement& example, const Size& size) {
  Row row;
  row.size = size;
  // Has to come before the statement and the run folders, which lie inside it.
  makeFolder(options.work + "/" + size.label);
  const std::string statement = options.work + "/" + size.label + "/" + statementFileName;
  row.statement = makeStatement(example, size, statement);
  // Sized up front so that index b is valid for each build, also in a smoke run that stores
  // nothing in it.
  row.builds.resize(options.builds.size());
  for (std::size_t b = 0; b < options.builds.size(); ++b) {
    const Build& build = options.builds[b];
    const std::string converterFolder = folderOf(options, size.label, b, "converter");
    const std::string floorFolder = folderOf(options, size.label, b, "floor");
    prepareRunFolder(converterFolder, statement);
    prepareRunFolder(floorFolder, statement);
    // The first run of each warms the caches and proves the two equivalent.
    runOnce(commandFor(options, build.converter), converterFolder);
    runOnce(commandFor(options, build.floorProgram), floorFolder);
    checkReports(row, build, converterFolder, floorFolder);
    // A smoke run ends after the checks and prints no memory figures, so it spares these fourteen
    // extra runs per build.
    if (!options.smoke) {
      // The resident pages of the C library vary by some 100 KiB from run to
      // run for either program (how many the kernel maps around each fault):
      // the median of a few runs.
      std::vector<double> converterPeaks;
      std::vector<double> floorPeaks;
      for (int i = 0; i < 7; ++i) {
        converterPeaks.push_back(static_cast<double>(
            peakResidentKiB(commandFor(options, build.converter), converterFolder)));
        floorPeaks.push_back(static_cast<double>(
            peakResidentKiB(commandFor(options, build.floorProgram), floorFolder)));
      }
      row.builds[b].converterPeakKiB = static_cast<long>(median(converterPeaks));
      row.builds[b].floorPeakKiB = static_cast<long>(median(floorPeaks));
    }
    // Comes after the report check, so a difference in calls is only looked for between programs
    // that gave the same report.
    if (options.calls) {
      compareCalls(options, build, size.label, converterFolder, floorFolder);
    }
  }
  return row;
}

void measure(const Options& options, Row& row, std::mt19937& shuffle) {
  // Zero or a negative number from the command line selects the size's own default.
  row.rounds = options.rounds > 0 ? options.rounds : row.size.rounds;
  // Each entry: build * 2 + (0 converter, 1 floor).
  std::vector<std::size_t> order;
  // Two builds give the entries 0 to 3; entry 3 is build 3 / 2 = 1 and, being odd, its floor.
  for (std::size_t i = 0; i < options.builds.size() * 2; ++i) {
    order.push_back(i);
  }
  for (int round = 0; round < row.rounds; ++round) {
    // Mixing the order each round keeps a program from always following the same neighbour, which
    // could favour it through warm caches or CPU frequency. The generator is passed by reference,
    // so its sequence goes on from round to round and size to size.
    std::shuffle(order.begin(), order.end(), shuffle);
    for (const std::size_t entry : order) {
      const std::size_t b = entry / 2;
      const bool isFloor = entry % 2 == 1;
      const Build& build = options.builds[b];
      // The last argument allows repeats under an emulator; the check, trace and callgrind runs
      // leave it out and get a single attempt. Reports are not compared here, since that would add
      // work between timed runs.
      const Sample sample =
          runOnce(commandFor(options, isFloor ? build.floorProgram : build.converter),
                  folderOf(options, row.size.label, b, isFloor ? "floor" : "converter"),
                  !options.emulator.empty());
      (isFloor ? row.builds[b].floorRun : row.builds[b].converter).push_back(sample);
    }
  }
}

Instructions countInstructions(const Options& options, std::size_t b, const Row& empty,
                               const Row& million) {
  const Build& build = options.builds[b];
  Instructions counted;
  // The run on the empty statement stands for the cost of starting up and must be known before the
  // two subtractions below.
  counted.converterStart =
      instructionsOf(build.converter, folderOf(options, empty.size.label, b, "converter"));
  counted.floorStart =
      instructionsOf(build.floorProgram, folderOf(options, empty.size.label, b, "floor"));
  const double calls = static_cast<double>(million.statement.callLines);
  // With 50,000,000 instructions for the 1M run, 1,000,000 for the empty one and 7,000 call lines,
  // the result is 49,000,000 / 7,000 = 7,000 per call line. The statement must hold at least one
  // call line.
  counted.converterPerCall =
      (instructionsOf(build.converter, folderOf(options, million.size.label, b, "converter")) -
       counted.converterStart) /
      calls;
  counted.floorPerCall =
      (instructionsOf(build.floorProgram, folderOf(options, million.size.label, b, "floor")) -
       counted.floorStart) /
      calls;
  return counted;
}

// --- The table.

void printTable(const Options& options, const std::vector<Row>& rows) {
  std::string head = "| Statement | Bytes | Call lines | Rounds |";
  std::string rule = "|---|---:|---:|---:|";
  for (const Build& build : options.builds) {
    head += " " + build.label + ": wall ratio, median [min-max] | wall ms, converter / floor |" +
            " user ms | system ms | peak RSS KiB (median) | page faults (median) |";
    rule += "---:|---:|---:|---:|---:|---:|";
  }
  std::printf("%s\n%s\n", head.c_str(), rule.c_str());
  for (const Row& row : rows) {
    std::string line = "| " + row.size.label + " | " + std::to_string(row.statement.bytes) + " | " +
                       std::to_string(row.statement.callLines) + " | " +
                       std::to_string(row.rounds) + " |";
    const bool large = row.size.bytes >= 1000 * 1000;
    for (const Series& series : row.builds) {
      const std::vector<double> ratios = ratiosOf(series);
      line += format(" %.3f [%.3f-%.3f] |", median(ratios),
                     *std::min_element(ratios.begin(), ratios.end()),
                     *std::max_element(ratios.begin(), ratios.end()));
      line += format(" %.3f / %.3f |", medianOf(series.converter, &Sample::wallMs),
                     medianOf(series.floorRun, &Sample::wallMs));
      if (large) {
        line += format(" %.1f / %.1f |", medianOf(series.converter, &Sample::userMs),
                       medianOf(series.floorRun, &Sample::userMs));
        line += format(" %.1f / %.1f |", medianOf(series.converter, &Sample::systemMs),
                       medianOf(series.floorRun, &Sample::systemMs));
      } else {
        line += " - | - |";
      }
      line += " " + std::to_string(series.converterPeakKiB) + " / " +
              std::to_string(series.floorPeakKiB) + " |";
      line += format(" %.0f / %.0f |", medianOf(series.converter, &Sample::pageFaults),
                     medianOf(series.floorRun, &Sample::pageFaults));
    }
    std::printf("%s\n", line.c_str());
  }
}

// Gives null when the size was not asked for, and the first row if it was given twice. The pointer
// goes into `rows`, so it holds only as long as the vector is not changed.
const Row* findRow(const std::vector<Row>& rows, const std::string& label) {
  for (const Row& row : rows) {
    if (row.size.label == label) {
      return &row;
    }
  }
  return nullptr;
}

void printTargets(const Options& options, const std::vector<Row>& rows) {
  std::printf("\nTargets:\n");
  for (std::size_t b = 0; b < options.builds.size(); ++b) {
    std::string ratios;
    for (const Target& target : targets) {
      if (const Row* row = findRow(rows, target.size)) {
        // Judged unrounded: a ratio of 1.1004 prints as 1.100 and still misses a target of 1.10.
        const double ratio = median(ratiosOf(row->builds[b]));
        ratios += std::string(ratios.empty() ? " " : "; ") + target.size +
                  format(" %.3f (<= %.2f, ", ratio, target.ratio) +
                  (ratio <= target.ratio ? "met)" : "MISSED)");
      }
    }
    std::printf("- %s, median wall ratio:%s\n", options.builds[b].label.c_str(), ratios.c_str());
    // Starting from 0 means that a converter which stays below its floor at each size is reported
    // as 0 KiB above it, not as a negative number.
    long worstAbove = 0;
    long lowest = 0;
    long highest = 0;
    bool any = false;
    for (const Row& row : rows) {
      const long converter = row.builds[b].converterPeakKiB;
      worstAbove = std::max(worstAbove, converter - row.builds[b].floorPeakKiB);
      // The empty statement is left out, so the spread shows whether memory grows with the input.
      // Peaks of 2,100 KiB at 10K and 2,300 KiB at 100M differ by 200, which is within 256.
      if (row.size.bytes >= 10 * 1000) {
        // Until `any` is set there is no earlier value, and the starting 0 would otherwise win as
        // the minimum.
        lowest = any ? std::min(lowest, converter) : converter;
        highest = any ? std::max(highest, converter) : converter;
        any = true;
      }
    }
    std::printf("- %s, peak RSS: at most %ld KiB above the floor's (<= %ld, %s)",
                options.builds[b].label.c_str(), worstAbove, rssAboveFloorKiB,
                worstAbove <= rssAboveFloorKiB ? "met" : "MISSED");
    if (any) {
      std::printf("; %ld to %ld KiB from 10K up (flat within %ld: %s)", lowest, highest,
                  rssAboveFloorKiB, highest - lowest <= rssAboveFloorKiB ? "met" : "MISSED");
    }
    std::printf("\n");
  }
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return buffer;
}

[[noreturn]] void usage() {
  die("usage: bench_table --build LABEL CONVERTER FLOOR [--build ...] --work FOLDER\n"
      "  [--examples FOLDER] [--sizes empty,10K,1M,20M,100M] [--rounds N] [--seed N]\n"
      "  [--emulator 'COMMAND WORDS'] [--no-instructions] [--smoke [--calls]]");
}

Options parse(int argc, char** argv) {
  Options options;
  std::string sizes = "empty,10K,1M,20M,100M";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (readSharedOption(argc, argv, &i, &options)) {
      continue;
    }
    if (arg == "--build" && i + 3 < argc) {
      options.builds.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
      i += 3;
    } else if (arg == "--sizes" && hasValue) {
      sizes = argv[++i];
    } else if (arg == "--emulator" && hasValue) {
      std::istringstream words(argv[++i]);
      for (std::string word; words >> word;) {
        options.emulator.push_back(word);
      }
    } else {
      usage();
    }
  }
  if (options.builds.empty() || options.work.empty()) {
    usage();
  }
  // The programs run inside the statement folders.
  for (Build& build : options.builds) {
    build.converter = absolute(build.converter);
    build.floorProgram = absolute(build.floorProgram);
  }
  for (const std::string& label : commaList(sizes)) {
    const auto known = std::find_if(std::begin(knownSizes), std::end(knownSizes),
                                    [&](const Size& s) { return s.label == label; });
    if (known == std::end(knownSizes)) {
      die("unknown size " + label + " (known: empty, 10K, 1M, 10M, 20M, 100M)");
    }
    options.sizes.push_back(*known);
  }
  if (options.calls && !options.emulator.empty()) {
    die("--calls traces host programs only");
  }
  settleCalls(&options);
  settleInstructions(&options, options.emulator.empty());
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse(argc, argv);
  // The folder must exist before absolute() can resolve it. Only its last level is made.
  makeFolder(options.work);
  // Callgrind's files are named from inside the run folders.
  options.work = absolute(options.work);
  ExampleStatement example;
  if (!loadExample(options.examples, &example)) {
    die("no usable example statement in " + options.examples);
  }
  checkExample(options);
  const std::string loadBefore = loadAverage();
  std::vector<Row> rows;
  // All sizes are prepared before the first timed round, so a difference at the largest one stops
  // the driver before time is spent on measuring.
  for (const Size& size : options.sizes) {
    rows.push_back(prepare(options, example, size));
  }
  if (options.smoke) {
    std::printf("expected report for the example, identical reports for %zu statement(s)\n",
                rows.size());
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
  std::mt19937 shuffle(options.seed);
  for (Row& row : rows) {
    measure(options, row, shuffle);
    // Progress goes to standard error, which leaves standard output to the report alone.
    std::fprintf(stderr, "bench_table: %s done\n", row.size.label.c_str());
  }
  const std::string loadAfter = loadAverage();
  std::printf("Machine: %s\nDate: %s\nLoad average (1, 5, 15 minutes): %s before, %s after\n\n",
              machine().c_str(), today().c_str(), loadBefore.c_str(), loadAfter.c_str());
  printTable(options, rows);
  // Taken only now that `rows` no longer grows, as the pointers would not survive a reallocation.
  const Row* empty = findRow(rows, "empty");
  const Row* million = findRow(rows, "1M");
  // The cost per call line needs both sizes; without either one the whole section is left out.
  if (options.instructions && empty != nullptr && million != nullptr) {
    std::printf(
        "\nInstructions (callgrind, user space): a run on the empty statement, and per "
        "call line (the 1M run minus the empty one, over its call lines):\n");
    for (std::size_t b = 0; b < options.builds.size(); ++b) {
      const Instructions counted = countInstructions(options, b, *empty, *million);
      std::printf(
          "- %s: converter %.0f and %.0f per call line, floor %.0f and %.0f per call "
          "line\n",
          options.builds[b].label.c_str(), counted.converterStart, counted.converterPerCall,
          counted.floorStart, counted.floorPerCall);
    }
  }
  if (!options.emulator.empty()) {
    std::printf("\nRuns the emulator failed to start and that were made again: %d\n", runsRepeated);
  }
  printTargets(options, rows);
  // A missed target shows only in the printed text; the exit status is 0 all the same.
  return 0;
}
