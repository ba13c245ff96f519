// SPDX-License-Identifier: MIT
// The whole-run fuzz target's inputs (its seeds, the grown corpus and the
// kept findings) through the fake backend and through the real binary, in a
// scratch folder each: the same exit status, the same files left with the
// same bytes, the same failure row. Where they part, the fake is what is
// wrong (the real backend decides what the rules leave open). An input
// whose settings lead out of the scratch folder (from the root, up by "..")
// or to a device at a host path (a printer, a serial port) is never given
// to the binary: the runs by hand that found those cases say what it does,
// and the fake must do the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "fake/call_model.h"
#include "fake/fake_os.h"
#include "fake/fake_run.h"
#include "fake/whole_run_check.h"
#include "files/file_name.h"
#include "text/text.h"

namespace tolvek {
namespace {

using Files = std::map<std::string, std::string>;

struct Ending {
  bool waits = false;  // for ever, on a serial port
  int status = -1;
  Files files;  // every file left, by name
  std::string console;
};

std::vector<std::filesystem::path> inputsIn(const std::string& folder) {
  std::vector<std::filesystem::path> inputs;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::string(TOLVEK_FUZZ_INPUTS) + "/" + folder, missing)) {
    if (entry.is_regular_file() && entry.path().filename() != "README.md") {
      inputs.push_back(entry.path());
    }
  }
  return inputs;
}

fake::RunInput inputOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  return fake::splitInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

Ending onTheFake(const fake::RunInput& input) {
  fake::resetWorld();
  fake::putFile("tolvek_m.ini", input.settings);
  fake::putFile("s.htm", input.statement);
  Ending ending;
  const int status = fake::runWholeConverter();
  ending.waits = fake::world().waitsOnDevice.has_value();
  if (!ending.waits) {
    ending.status = status;
  }
  for (const auto& [name, file] : fake::world().files) {
    ending.files[name] = fake::stringOf(file.bytes);
  }
  ending.console = fake::stringOf(fake::world().standardError);
  return ending;
}

Ending onTheBinary(const std::string& settings, const std::string& statement) {
  e2e::ScratchFolder folder;
  folder.write("tolvek_m.ini", settings);
  folder.write("s.htm", statement);
  e2e::RunOptions options;
  options.timeLimit = 30;
  const e2e::RunResult result = e2e::runConverter(folder.path(), options);
  Ending ending;
  ending.status = result.exitStatus;
  ending.console = result.standardError;
  for (const auto& [name, entry] : e2e::snapshotOf(folder)) {
    ending.files[name] = entry.bytes;
  }
  return ending;
}

// Empty when the binary may run the settings line's name in a test: the
// name as the file-name rule hands it over stays in the scratch folder and
// is no device the host opens at a path of its own. Else why not.
std::string whyNotRun(const std::string& line) {
  if (line.empty()) {
    return "";
  }
  const PreparedName name =
      prepareFileName(Text::view(reinterpret_cast<const std::uint8_t*>(line.data()),
                                 static_cast<std::int16_t>(line.size())),
                      Location::statementOpen);
  if (os::opensAtHostPath(os::deviceRow(name.device))) {
    return "a device at a host path";
  }
  const std::string path = name.path;
  if (!path.empty() && path[0] == '/') {
    return "a name from the root";
  }
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = path.find('/', at);
    end = end == std::string::npos ? path.size() : end;
    if (path.compare(at, end - at, "..") == 0 && end - at == 2) {
      return "a name up out of the folder";
    }
    at = end + 1;
  }
  return "";
}

std::string whyNotRun(const fake::RunInput& input) {
  const std::string statement = whyNotRun(fake::modelStatementLine(input.settings));
  return statement.empty() ? whyNotRun(fake::modelReportLine(input.settings)) : statement;
}

// Console text the two can be held to byte for byte: the binary shows the
// console's Windows-1251 bytes in the locale's character set, and control
// bytes as pictures, so only printable ASCII reads the same.
bool plainText(const std::string& console) {
  for (const char c : console) {
    if (c != '\n' && (c < 0x20 || c > 0x7E)) {
      return false;
    }
  }
  return true;
}

// Replays every input of the folders that the binary may run; gives how
// many it ran.
int expectSameEndings(const std::vector<std::string>& folders) {
  int replayed = 0;
  for (const std::string& folder : folders) {
    for (const std::filesystem::path& path : inputsIn(folder)) {
      const fake::RunInput input = inputOf(path);
      const std::string name = folder + "/" + path.filename().string();
      // A fault planned on the in-memory backend has no counterpart on a disk.
      if (input.fault.callNumber != 0) {
        continue;
      }
      const std::string why = whyNotRun(input);
      if (!why.empty()) {
        std::cout << "not given to the binary: " << name << " (" << why << ")\n";
        continue;
      }
      const Ending onFake = onTheFake(input);
      const Ending onBinary = onTheBinary(input.settings, input.statement);
      ++replayed;
      EXPECT_FALSE(onFake.waits) << name;
      EXPECT_EQ(onFake.status, onBinary.status) << name;
      EXPECT_EQ(onFake.files, onBinary.files) << name;
      if (plainText(onFake.console)) {
        EXPECT_EQ(onFake.console, onBinary.console) << name;
      }
    }
  }
  return replayed;
}

TEST(ReplayOnTheBinary, seedsAndKeptFindingsEndAsOnTheFake) {
  EXPECT_GE(expectSameEndings({"corpus", "regressions"}), 15);
  // The first of the cases the fake once took otherwise is one the binary
  // may run: an empty name for the system.
  const fake::RunInput nul =
      inputOf(std::string(TOLVEK_FUZZ_INPUTS) + "/regressions/report-name-begins-with-nul");
  EXPECT_EQ(whyNotRun(nul), "");
  EXPECT_EQ(onTheBinary(nul.settings, nul.statement).status, 53);
}

TEST(ReplayOnTheBinary, theGrownCorpusEndsAsOnTheFake) {
  // More than none: the folder is there.
  EXPECT_GT(expectSameEndings({"corpus-grown"}), 0);
}

// What the binary did, run by hand, with the kept findings the replay may
// not give it (fuzz/regressions/README.md): the fake must end the same.
TEST(ReplayOnTheBinary, inputsKeptFromTheBinaryEndAsItsRunsByHandShowed) {
  struct ByHand {
    const char* input;
    bool waits;
    int status;
    const char* outside;  // the report the binary wrote outside the folder, or ""
  };
  const ByHand cases[] = {
      {"statement-at-the-root", false, 53, ""},
      {"statement-in-the-parent-folder", false, 53, ""},
      {"report-at-the-root", false, 0, "/R.TXT"},
      {"statement-on-a-serial-port", true, 0, ""},
  };
  for (const ByHand& c : cases) {
    const fake::RunInput input =
        inputOf(std::string(TOLVEK_FUZZ_INPUTS) + "/regressions/" + c.input);
    EXPECT_NE(whyNotRun(input), "") << c.input;
    const Ending onFake = onTheFake(input);
    EXPECT_EQ(onFake.waits, c.waits) << c.input;
    if (!c.waits) {
      EXPECT_EQ(onFake.status, c.status) << c.input;
    }
    Files left = {{"tolvek_m.ini", input.settings}, {"s.htm", input.statement}};
    if (*c.outside != '\0') {
      // The bytes of the report the binary writes for this statement in
      // the folder.
      const Ending inside = onTheBinary("s.htm\r\nr.txt\r\n", input.statement);
      ASSERT_EQ(inside.status, 0) << c.input;
      left[c.outside] = inside.files.at("R.TXT");
      EXPECT_NE(left[c.outside], "") << c.input;
    }
    EXPECT_EQ(onFake.files, left) << c.input;
  }
}

}  // namespace
}  // namespace tolvek
