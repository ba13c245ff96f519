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

#include "fake/whole_run_check.h"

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

TEST(FaultFuzzInputs, keptFindingsPass) {
  expectAllPass(inputsIn("regressions"));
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
