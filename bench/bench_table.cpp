// bench_table: runs the converter and the floor program on generated
// statements of several sizes, alternating, and prints one table row per
// size (median wall and CPU time of each, their ratio, throughput, peak
// resident memory), then whether the targets hold. Before timing, both must
// turn the example into its expected report, and one run of each on every
// size must leave byte-identical reports with the expected number of lines;
// --smoke stops after these checks (a ctest uses it).
#include <fcntl.h>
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
#include <string>
#include <vector>

#include "statement_generator.h"

namespace {

struct Size {
  std::string label;
  std::int64_t bytes;
  int runs;  // default rounds; small sizes take more, their runs are short and noisy
};

const Size knownSizes[] = {
    {"10K", 10 * 1000, 201},
    {"1M", 1000 * 1000, 41},
    {"10M", 10 * 1000 * 1000, 11},
    {"100M", 100 * 1000 * 1000, 7},
};

struct Options {
  std::string converter;
  std::string floorProgram;
  std::string work;
  std::string examples = TOLVEK_EXAMPLES;
  std::vector<Size> sizes;
  int runs = 0;  // 0: each size's default
  bool smoke = false;
};

struct Sample {
  double wallMs = 0;
  double cpuMs = 0;
  long peakKiB = 0;
};

struct Row {
  Size size;
  GeneratedStatement statement;
  int runs = 0;
  Sample converter;  // medians; peakKiB is the largest seen
  Sample floorRun;
};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "bench_table: %s\n", message.c_str());
  std::exit(1);
}

double milliseconds(const timeval& t) {
  return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// Runs `program` once in `folder`, in a new session with no terminal and
// the standard streams on /dev/null, as the converter is run unattended.
Sample runOnce(const std::string& program, const std::string& folder) {
  timespec start{};
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child < 0) {
    die("fork failed");
  }
  if (child == 0) {
    setsid();
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(folder.c_str()) != 0) {
      _exit(126);
    }
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2) {
      close(null);
    }
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      die("wait4 failed");
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    die(program + " did not end with status 0 in " + folder);
  }
  Sample sample;
  sample.wallMs = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
  sample.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
  sample.peakKiB = usage.ru_maxrss;
  return sample;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Sample summarise(const std::vector<Sample>& samples) {
  std::vector<double> wall;
  std::vector<double> cpu;
  Sample result;
  for (const Sample& s : samples) {
    wall.push_back(s.wallMs);
    cpu.push_back(s.cpuMs);
    result.peakKiB = std::max(result.peakKiB, s.peakKiB);
  }
  result.wallMs = median(wall);
  result.cpuMs = median(cpu);
  return result;
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWhole(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    die("cannot write " + path);
  }
}

void makeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    die("cannot make folder " + path);
  }
}

// A run folder: the settings file and the shared statement, hard-linked so
// that both programs read the same cached file.
void prepareRunFolder(const std::string& folder, const std::string& statement) {
  makeFolder(folder);
  writeWhole(folder + "/" + settingsFileName, settingsFileText());
  const std::string link = folder + "/" + statementFileName;
  unlink(link.c_str());
  if (::link(statement.c_str(), link.c_str()) != 0) {
    die("cannot link " + statement + " into " + folder);
  }
  unlink((folder + "/" + reportFileName).c_str());
}

std::int64_t countLines(const std::string& report) {
  std::int64_t lines = 0;
  for (std::size_t at = report.find("\r\n"); at != std::string::npos;
       at = report.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

// Both reports must be the same bytes and hold every expected line: the
// floor stands for the same work only if it wrote the same report.
void checkReports(const Row& row, const std::string& converterFolder,
                  const std::string& floorFolder) {
  const std::string converterReport = readWhole(converterFolder + "/" + reportFileName);
  const std::string floorReport = readWhole(floorFolder + "/" + reportFileName);
  if (converterReport != floorReport) {
    die(row.size.label + ": the converter's report (" + std::to_string(converterReport.size()) +
        " bytes) differs from the floor's (" + std::to_string(floorReport.size()) + " bytes)");
  }
  const std::int64_t lines = countLines(converterReport);
  if (lines != row.statement.reportLines) {
    die(row.size.label + ": the report holds " + std::to_string(lines) + " lines, not " +
        std::to_string(row.statement.reportLines));
  }
}

// Both programs on the example statement itself must give its expected
// report: this is what makes the floor a fair stand-in for the converter.
void checkExample(const Options& options) {
  const std::string folder = options.work + "/example";
  makeFolder(folder);
  const std::string statement = folder + "/" + statementFileName;
  writeWhole(statement, readWhole(options.examples + "/statement.htm"));
  const std::string expected = readWhole(options.examples + "/expected.txt");
  for (const std::string* program : {&options.converter, &options.floorProgram}) {
    const std::string runFolder =
        folder + (program == &options.converter ? "/converter" : "/floor");
    prepareRunFolder(runFolder, statement);
    runOnce(*program, runFolder);
    if (readWhole(runFolder + "/" + reportFileName) != expected) {
      die(*program + " does not turn the example into its expected report");
    }
  }
}

Row measure(const Options& options, const ExampleStatement& example, const Size& size) {
  Row row;
  row.size = size;
  const std::string folder = options.work + "/" + size.label;
  makeFolder(folder);
  const std::string statement = folder + "/" + statementFileName;
  if (!writeStatement(example, statement, size.bytes, 1, &row.statement)) {
    die("cannot write " + statement);
  }
  const std::string converterFolder = folder + "/converter";
  const std::string floorFolder = folder + "/floor";
  prepareRunFolder(converterFolder, statement);
  prepareRunFolder(floorFolder, statement);

  // The first run of each warms the caches and proves the two equivalent.
  runOnce(options.converter, converterFolder);
  runOnce(options.floorProgram, floorFolder);
  checkReports(row, converterFolder, floorFolder);
  if (options.smoke) {
    return row;
  }

  row.runs = options.runs > 0 ? options.runs : size.runs;
  std::vector<Sample> converterSamples;
  std::vector<Sample> floorSamples;
  for (int round = 0; round < row.runs; ++round) {
    // Alternate which goes first, so neither always follows the other.
    if (round % 2 == 0) {
      converterSamples.push_back(runOnce(options.converter, converterFolder));
      floorSamples.push_back(runOnce(options.floorProgram, floorFolder));
    } else {
      floorSamples.push_back(runOnce(options.floorProgram, floorFolder));
      converterSamples.push_back(runOnce(options.converter, converterFolder));
    }
  }
  row.converter = summarise(converterSamples);
  row.floorRun = summarise(floorSamples);
  return row;
}

std::string machine() {
  std::string cpu = "unknown CPU";
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0) {
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname names{};
  uname(&names);
  return cpu + ", " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " CPUs, " + names.sysname +
         " " + names.release + " " + names.machine;
}

void printTable(const std::vector<Row>& rows) {
  std::printf(
      "| Statement | Bytes | Calls | Runs | Converter wall ms | Floor wall ms | Wall ratio "
      "| Converter CPU ms | Floor CPU ms | Converter MB/s | Floor MB/s | Converter peak RSS "
      "KiB | Floor peak RSS KiB |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Row& row : rows) {
    const double megabytes = static_cast<double>(row.statement.bytes) / 1e6;
    std::printf(
        "| %s | %lld | %lld | %d | %.3f | %.3f | %.3f | %.3f | %.3f | %.1f | %.1f | %ld | %ld "
        "|\n",
        row.size.label.c_str(), static_cast<long long>(row.statement.bytes),
        static_cast<long long>(row.statement.callLines), row.runs, row.converter.wallMs,
        row.floorRun.wallMs, row.converter.wallMs / row.floorRun.wallMs, row.converter.cpuMs,
        row.floorRun.cpuMs, megabytes / (row.converter.wallMs / 1e3),
        megabytes / (row.floorRun.wallMs / 1e3), row.converter.peakKiB, row.floorRun.peakKiB);
  }
}

const Row* findRow(const std::vector<Row>& rows, const std::string& label) {
  for (const Row& row : rows) {
    if (row.size.label == label) {
      return &row;
    }
  }
  return nullptr;
}

void printTargets(const std::vector<Row>& rows) {
  std::printf("\nTargets:\n");
  const Row* large = findRow(rows, "100M");
  const Row* small = findRow(rows, "10K");
  if (large != nullptr) {
    const double ratio = large->converter.wallMs / large->floorRun.wallMs;
    std::printf("- 100M wall ratio %.3f (target <= 1.10): %s\n", ratio,
                ratio <= 1.10 ? "met" : "MISSED");
  } else {
    std::printf("- 100M wall ratio: not measured\n");
  }
  if (small != nullptr) {
    const double ratio = small->converter.wallMs / small->floorRun.wallMs;
    std::printf("- 10K wall ratio %.3f (target <= 1.30): %s\n", ratio,
                ratio <= 1.30 ? "met" : "MISSED");
  } else {
    std::printf("- 10K wall ratio: not measured\n");
  }
  if (large != nullptr && small != nullptr) {
    const long difference = large->converter.peakKiB - small->converter.peakKiB;
    std::printf("- peak RSS 100M - 10K = %ld KiB (target within 256 KiB): %s\n", difference,
                std::labs(difference) <= 256 ? "met" : "MISSED");
  } else {
    std::printf("- peak RSS flatness: not measured\n");
  }
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return buffer;
}

std::string absolute(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    die("no program at " + path);
  }
  std::string result = resolved;
  std::free(resolved);
  return result;
}

Options parse(int argc, char** argv) {
  Options options;
  std::string sizes = "10K,1M,10M,100M";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--converter" && hasValue) {
      options.converter = argv[++i];
    } else if (arg == "--floor" && hasValue) {
      options.floorProgram = argv[++i];
    } else if (arg == "--work" && hasValue) {
      options.work = argv[++i];
    } else if (arg == "--examples" && hasValue) {
      options.examples = argv[++i];
    } else if (arg == "--sizes" && hasValue) {
      sizes = argv[++i];
    } else if (arg == "--runs" && hasValue) {
      options.runs = std::atoi(argv[++i]);
    } else if (arg == "--smoke") {
      options.smoke = true;
    } else {
      die("usage: bench_table --converter PATH --floor PATH --work FOLDER "
          "[--examples FOLDER] [--sizes 10K,1M,10M,100M] [--runs N] [--smoke]");
    }
  }
  if (options.converter.empty() || options.floorProgram.empty() || options.work.empty()) {
    die("--converter, --floor and --work are needed");
  }
  // The programs run inside the statement folders.
  options.converter = absolute(options.converter);
  options.floorProgram = absolute(options.floorProgram);
  for (std::size_t at = 0; at <= sizes.size();) {
    std::size_t comma = sizes.find(',', at);
    if (comma == std::string::npos) {
      comma = sizes.size();
    }
    const std::string label = sizes.substr(at, comma - at);
    const auto known = std::find_if(std::begin(knownSizes), std::end(knownSizes),
                                    [&](const Size& s) { return s.label == label; });
    if (known == std::end(knownSizes)) {
      die("unknown size " + label + " (known: 10K, 1M, 10M, 100M)");
    }
    options.sizes.push_back(*known);
    at = comma + 1;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  makeFolder(options.work);
  ExampleStatement example;
  if (!loadExample(options.examples, &example)) {
    die("no usable example statement in " + options.examples);
  }
  checkExample(options);
  std::vector<Row> rows;
  for (const Size& size : options.sizes) {
    rows.push_back(measure(options, example, size));
    std::fprintf(stderr, "bench_table: %s done\n", size.label.c_str());
  }
  if (options.smoke) {
    std::printf("expected report for the example, identical reports for %zu statement(s)\n",
                rows.size());
    return 0;
  }
  std::printf("Machine: %s\nDate: %s\n\n", machine().c_str(), today().c_str());
  printTable(rows);
  printTargets(rows);
  return 0;
}
