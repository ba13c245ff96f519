// SPDX-License-Identifier: MIT
// A stand-in for tolvek_m in the folder script's tests, for what the real
// converter cannot be made to do on demand: refuse to start, or fail with a
// given code at a given location. It does what the statement named on the
// first line of tolvek_m.ini asks, so one folder of such statements shows
// the script every case in one run.
//
// The statement's lines, each ended by CR LF: the exit status; the text for
// standard output, written without a line end, as the start-up refusal is;
// then the rows for standard error, as the console writes them without a
// terminal.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string withoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
    line.pop_back();
  }
  return line;
}

}  // namespace

int main() {
  std::ifstream settings("tolvek_m.ini", std::ios::binary);
  std::string name;
  if (!std::getline(settings, name)) {
    return 53;
  }
  // Raised to capitals as the converter does; on Linux the folder script's
  // link is named in capitals for that.
  name = withoutLineEnd(name);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  std::ifstream statement(name, std::ios::binary);
  std::string line;
  if (!std::getline(statement, line)) {
    return 53;
  }
  const int status = std::atoi(withoutLineEnd(line).c_str());
  if (std::getline(statement, line)) {
    std::fputs(withoutLineEnd(line).c_str(), stdout);
  }
  while (std::getline(statement, line)) {
    std::fprintf(stderr, "%s\n", withoutLineEnd(line).c_str());
  }
  return status;
}
