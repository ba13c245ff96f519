// SPDX-License-Identifier: MIT
// What the benchmark drivers (bench_table, statement_table) share besides
// starting programs: ending with a message, files and folders, the
// arithmetic of their tables, and the machine and load they ran on.
#pragma once

#include <sys/time.h>

#include <string>
#include <vector>

// Writes "DRIVER: message" to standard error and ends the driver with 1.
[[noreturn]] void die(const std::string& message);

std::string readWhole(const std::string& path);  // or die
void makeFolder(const std::string& path);        // one that is there is fine
std::string absolute(const std::string& path);   // the real path, or die

double milliseconds(const timeval& t);
double median(std::vector<double> values);
// `pattern` (printf) with up to three numbers.
std::string format(const char* pattern, double a, double b = 0, double c = 0);

// "CPU, N CPUs, system release machine".
std::string machine();
// The 1, 5 and 15 minute load averages, or "unknown".
std::string loadAverage();
