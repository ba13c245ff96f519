// SPDX-License-Identifier: MIT
// The fuzz target's seed corpus and kept findings, replayed in the ordinary
// unit build: every input must pass the whole-run checks the fuzzer applies.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fake/fake_os.h"
#include "fake/whole_run_check.h"
#include "support/fixtures.h"

namespace tolvek {

namespace {

std::vector<std::filesystem::path> inputsIn(const std::string& folder) {
  std::vector<std::filesystem::path> inputs;
  const std::filesystem::path root =
      std::filesystem::path(TOLVEK_EXAMPLES).parent_path() / "fuzz" / folder;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(root, missing)) {
    // Every file but the folder's README, which says what the folder is for.
    if (entry.is_regular_file() && entry.path().filename() != "README.md") {
      inputs.push_back(entry.path());
    }
  }
  return inputs;
}

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void expectAllPass(const std::vector<std::filesystem::path>& inputs) {
  for (const std::filesystem::path& input : inputs) {
    const std::string bytes = contentOf(input);
    EXPECT_EQ(
        fake::checkWholeRun(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
        << input.filename();
  }
}

TEST(FaultFuzzInputs, seedCorpusPasses) {
  const std::vector<std::filesystem::path> seeds = inputsIn("corpus");
  EXPECT_GE(seeds.size(), 10u);
  expectAllPass(seeds);
}

// What a campaign grew from the seeds, minimised (tools/test.d/30-fuzz.sh).
TEST(FaultFuzzInputs, grownCorpusPasses) {
  expectAllPass(inputsIn("corpus-grown"));
}

TEST(FaultFuzzInputs, keptFindingsPass) {
  expectAllPass(inputsIn("regressions"));
}

// Arbitrary settings may name the settings file itself as the statement: a
// NUL ends a name, so a line "TOLVEK_M.INI", NUL, ".htm" names it. The run
// then converts the settings file's own lines, and the check must model
// those reads and writes, not those of the statement s.htm beside it.
TEST(FaultFuzzInputs, aSettingsFileNamingItselfIsTheStatementTheCheckModels) {
  struct SelfCase {
    const char* name;
    std::string settings;
    std::string otherStatement;  // s.htm, which this run never reads
    std::string report;          // what r.txt holds after the run
  };
  const std::string naming = std::string("TOLVEK_M.INI\0.htm\r\n", 19);
  std::string filler;
  for (int line = 0; line < 30; ++line) {
    filler += "filler line\r\n";
  }
  // Its phone line and the two after it are the phone block: the report is
  // the settings file's three lines.
  const std::string withPhone = fixtures::phoneMarker + " 111-11-11\r\n" + naming + "r.txt\r\n";
  const SelfCase cases[] = {
      {"nothing to convert, s.htm of more blocks", naming + "r.txt\r\n", filler, ""},
      {"in small letters", std::string("tolvek_m.ini\0x.htm\r\nr.txt\r\n", 26), filler, ""},
      {"a phone block from its own lines", withPhone, "", withPhone},
  };
  for (const SelfCase& c : cases) {
    const std::string input =
        std::string(1, static_cast<char>(c.settings.size())) + c.settings + c.otherStatement;
    EXPECT_EQ(
        fake::checkWholeRun(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "")
        << c.name;
    EXPECT_EQ(fake::fileContent("r.txt"), c.report) << c.name;
  }
}

TEST(FaultFuzzInputs, theFirstByteSplitsSettingsFromStatement) {
  struct SplitCase {
    std::string input;
    std::string settings;
    std::string statement;
  };
  const SplitCase cases[] = {
      {"", "s.htm\r\nr.txt\r\n", ""},
      {std::string("\0body", 5), "s.htm\r\nr.txt\r\n", "body"},
      {"\x03"
       "abcdef",
       "abc", "def"},
      {"\x09"
       "abc",
       "abc", ""},
  };
  for (const SplitCase& c : cases) {
    const fake::RunInput split =
        fake::splitInput(reinterpret_cast<const std::uint8_t*>(c.input.data()), c.input.size());
    EXPECT_EQ(split.settings, c.settings);
    EXPECT_EQ(split.statement, c.statement);
    EXPECT_EQ(split.fault.callNumber, 0);
  }
}

TEST(FaultFuzzInputs, aFirstByteOfFFPlansOneFault) {
  struct FaultCase {
    std::string input;
    fake::Fault fault;
    bool reportExists;
  };
  const FaultCase cases[] = {
      {std::string("\xFF\x07\x00\x00", 4) + "body", {7, 2, -1, -1}, false},
      {std::string("\xFF\x00\x89\x00", 4), {1, 1, -1, -1}, true},  // call 0 is call 1
      {std::string("\xFF\x05\x0C\x00", 4), {5, 0, 2, -1}, false},
      {std::string("\xFF\x05\x1B\x11", 4), {5, 0, -1, 17}, false},
  };
  for (const FaultCase& c : cases) {
    const fake::RunInput split =
        fake::splitInput(reinterpret_cast<const std::uint8_t*>(c.input.data()), c.input.size());
    EXPECT_EQ(split.settings, "s.htm\r\nr.txt\r\n");
    EXPECT_EQ(split.statement, c.input.size() > 4 ? c.input.substr(4) : "");
    EXPECT_EQ(split.fault.callNumber, c.fault.callNumber);
    EXPECT_EQ(split.fault.dosError, c.fault.dosError);
    EXPECT_EQ(split.fault.deviceKind, c.fault.deviceKind);
    EXPECT_EQ(split.fault.acceptBytes, c.fault.acceptBytes);
    EXPECT_EQ(split.reportExists, c.reportExists);
  }
}

}  // namespace

}  // namespace tolvek
