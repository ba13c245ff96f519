// SPDX-License-Identifier: MIT
#include "driver_support.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

// Small helpers shared by the drivers: files and folders, number formatting, and facts about the
// machine. Those that touch files or folders end the process through die instead of returning an
// error, so callers need not check; machine and loadAverage fall back to "unknown" texts.
void die(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
  std::exit(1);
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    die("cannot read " + path);
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void makeFolder(const std::string& path) {
  // An existing name is accepted, so a work folder can be used again.
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    die("cannot make folder " + path);
  }
}

std::string absolute(const std::string& path) {
  // realpath allocates the result, which is copied and then freed here.
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    die("no such file or folder: " + path);
  }
  std::string result = resolved;
  std::free(resolved);
  return result;
}

double milliseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

double median(std::vector<double> values) {
  // Sorts its own copy, so the caller's order stays. For 1, 2, 4, 9 the result is (2 + 4) / 2 = 3;
  // the list must not be empty.
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string format(const char* pattern, double a, double b, double c) {
  char text[160];
  // Text beyond 159 characters is cut off. A pattern may use fewer than three numbers, as surplus
  // arguments are ignored.
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

std::string machine() {
  std::string cpu = "unknown CPU";
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0) {
      // Skips the colon and the space after it; the first processor listed stands for all.
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname names{};
  uname(&names);
  return cpu + ", " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " CPUs, " + names.sysname +
         " " + names.release + " " + names.machine;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = 0;
  double five = 0;
  double fifteen = 0;
  if (!(in >> one >> five >> fifteen)) {
    return "unknown";
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
  return text;
}
