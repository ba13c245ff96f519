// SPDX-License-Identifier: MIT
// bench_statement SIZE FOLDER [EXAMPLES]: writes a generated statement of
// about SIZE bytes (suffixes K and M count in thousands and millions) and the
// settings file naming it into FOLDER, ready for a run of the converter
// there. The head comes from the example statement in EXAMPLES (by default
// the source tree's examples folder).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "statement_generator.h"

namespace {

std::int64_t parseSize(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  std::int64_t scale = 1;
  if (*end == 'K' || *end == 'k') {
    scale = 1000;
    ++end;
  } else if (*end == 'M' || *end == 'm') {
    scale = 1000 * 1000;
    ++end;
  }
  if (end == text || *end != '\0' || value <= 0) {
    return -1;
  }
  return static_cast<std::int64_t>(value * static_cast<double>(scale));
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 4) || parseSize(argv[1]) < 0) {
    std::fprintf(stderr, "usage: %s SIZE FOLDER [EXAMPLES]   (SIZE like 10K, 1M, 100M)\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[2];
  ExampleStatement example;
  if (!loadExample(argc == 4 ? argv[3] : TOLVEK_EXAMPLES, &example)) {
    std::fprintf(stderr, "bench_statement: no usable example statement\n");
    return 1;
  }
  GeneratedStatement made;
  if (!writeStatement(example, folder + "/" + statementFileName, parseSize(argv[1]), 1, &made)) {
    std::perror("bench_statement: statement");
    return 1;
  }
  std::FILE* settings = std::fopen((folder + "/" + settingsFileName).c_str(), "wb");
  const std::string text = settingsFileText();
  if (settings == nullptr || std::fwrite(text.data(), 1, text.size(), settings) != text.size() ||
      std::fclose(settings) != 0) {
    std::perror("bench_statement: settings");
    return 1;
  }
  std::printf("%lld bytes, %lld call lines, %lld report lines expected\n",
              static_cast<long long>(made.bytes), static_cast<long long>(made.callLines),
              static_cast<long long>(made.reportLines));
  return 0;
}
