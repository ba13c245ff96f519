// SPDX-License-Identifier: MIT
// Micro-benchmarks of the converter's inner loop: readLine over a statement
// file, find on a statement line, and the line step on a call line (with the
// report on the null device, and on a real file handle).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert/conversion.h"
#include "files/line_reader.h"
#include "files/line_writer.h"
#include "files/slots.h"
#include "statement_generator.h"
#include "text/store.h"

namespace {

using namespace tolvek;

// A call line as the generator writes it: 84 bytes of fields, then a place.
const char callLineBytes[] =
    "14.11.2026 10:42:07  84959061234 \xcc   \xd2\xd4      312          6     4.85  0.00  "
    "   29.10  \xcc\xee\xf1\xea\xe2\xe0";
const char titleLineBytes[] =
    "              \xc2\xe5\xe4\xee\xec\xee\xf1\xf2\xfc \xf0\xe0\xe7\xe3\xee\xe2\xee\xf0\xee"
    "\xe2. \xd2\xe5\xeb\xe5\xf4\xee\xed: 8(4212)417305  \xe7\xe0 \xed\xee\xff\xe1\xf0\xfc 2026 "
    "\xe3.";
const char phoneMarkerBytes[] = "\xd2\xe5\xeb\xe5\xf4\xee\xed:";
const char phoneLabelBytes[] = "\xd2\xe5\xeb\xe5\xf4\xee\xed: 8(4212)417305";

// A scratch folder holding a generated statement of about 1 MB; the process
// works inside it so the converter's own name rule finds the file.
const std::string& scratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/tolvek-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
      std::perror("micro_bench: scratch folder");
      std::exit(1);
    }
    ExampleStatement example;
    if (!loadExample(TOLVEK_EXAMPLES, &example) ||
        !writeStatement(example, statementFileName, 1000 * 1000, 1, nullptr)) {
      std::perror("micro_bench: statement");
      std::exit(1);
    }
    std::atexit([] {
      std::remove(statementFileName);
      rmdir(scratchFolder().c_str());
    });
    return std::string(pattern);
  }();
  return folder;
}

void readLineOverStatement(benchmark::State& state) {
  scratchFolder();
  const Text name = Text::literal("statement.htm");
  openForReading(statementSlot, name, Location::statementOpen);
  const ArenaMark lineStart = arenaMark();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    if (atEnd(statementSlot, Location::statementAtEnd)) {
      state.PauseTiming();
      closeSlot(statementSlot, Location::statementClose);
      openForReading(statementSlot, name, Location::statementOpen);
      state.ResumeTiming();
    }
    const Text line = readLine(statementSlot, Location::statementRead);
    bytes += line.length() + 2;
    benchmark::DoNotOptimize(line.bytes());
    rewindArena(lineStart);
  }
  closeSlot(statementSlot, Location::statementClose);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(readLineOverStatement);

void findMarkerMissingFromCallLine(benchmark::State& state) {
  const Text line = Text::literal(callLineBytes);
  const Text marker = Text::literal(phoneMarkerBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(find(line, marker, Location::phoneMarkerFind));
  }
}
BENCHMARK(findMarkerMissingFromCallLine);

void findMarkerInTitleLine(benchmark::State& state) {
  const Text line = Text::literal(titleLineBytes);
  const Text marker = Text::literal(phoneMarkerBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(find(line, marker, Location::phoneMarkerFind));
  }
}
BENCHMARK(findMarkerInTitleLine);

// The line step on a call line past the head and the page header, with the
// report opened under `reportName`.
void lineStepOnCallLine(benchmark::State& state, const Text& reportName) {
  scratchFolder();
  openForWriting(reportSlot, reportName, Location::reportOpen);
  ConversionState conversion;
  conversion.lineCount = 1000;
  conversion.stage = 2;
  assign(conversion.phoneLabel, Text::literal(phoneLabelBytes), Location::phoneLabelSlice);
  const Text line = Text::literal(callLineBytes);
  const ArenaMark lineStart = arenaMark();
  for (auto _ : state) {
    lineStep(line, conversion);
    rewindArena(lineStart);
  }
  closeSlot(reportSlot, Location::reportClose);
  assign(conversion.phoneLabel, Text(), Location::phoneLabelSlice);
}

void lineStepToNullDevice(benchmark::State& state) {
  lineStepOnCallLine(state, Text::literal("NULL:"));
}
BENCHMARK(lineStepToNullDevice);

// A report name that leads to /dev/null: the file-name rule raises every
// letter, so "/dev/null" itself would name /DEV/NULL. The link lies in the
// scratch folder, under a name the rule leaves as it is.
void lineStepToDevNullFile(benchmark::State& state) {
  scratchFolder();
  static const char linkName[] = "DEVNULL.TXT";
  std::remove(linkName);
  if (symlink("/dev/null", linkName) != 0) {
    state.SkipWithError("no link to /dev/null");
    return;
  }
  lineStepOnCallLine(state, Text::literal(linkName));
  std::remove(linkName);
}
BENCHMARK(lineStepToDevNullFile);

}  // namespace

BENCHMARK_MAIN();
