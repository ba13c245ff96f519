// SPDX-License-Identifier: MIT
#include "fake/whole_run_check.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <set>
#include <vector>

#include "failure/locations.h"
#include "fake/call_model.h"
#include "fake/fake_paths.h"
#include "fake/fake_run.h"
#include "fake/fault_sweep.h"
#include "files/file_name.h"
#include "files/file_table.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek::fake {
namespace {

const std::string settingsName = "tolvek_m.ini";
const std::string statementName = "s.htm";
constexpr std::uint8_t faultMode = 0xFF;

// Every failure code the converter knows.
const std::set<int> failureCodes = {5,  7,  14, 15, 27, 51, 52, 53, 54, 55, 57,
                                    61, 62, 64, 67, 70, 71, 72, 74, 75, 76};

const std::set<int> locationNumbers = {
#define TOLVEK_FUZZ_LOCATION(name, number) number,
    TOLVEK_LOCATIONS(TOLVEK_FUZZ_LOCATION)
#undef TOLVEK_FUZZ_LOCATION
};

bool endsWithLineEnd(const std::string& bytes) {
  return bytes.empty() || (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0);
}

// The failure report must be a row of the console's, as a line of its own:
// "Error", the code, " at pgm-ctr:" and a location number of the table, each
// number framed by blanks. It is the last row unless a screen report moved
// the cursor up before it: the rows come in screen order.
std::string checkFailureRow(const std::string& console, int code) {
  const std::string lead = "Error " + std::to_string(code) + "  at pgm-ctr: ";
  const std::size_t start = console.rfind(lead);
  if (start == std::string::npos || (start != 0 && console[start - 1] != '\n')) {
    return "no failure report for code " + std::to_string(code);
  }
  const std::string rest = console.substr(start + lead.size());
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
    ++digits;
  }
  if (digits == 0 || digits > 5 || rest.compare(digits, 2, " \n") != 0 ||
      locationNumbers.count(std::stoi(rest.substr(0, digits))) == 0) {
    return "a failure report with no known location: " + rest;
  }
  return "";
}

// The file the settings name as the statement, as the file-name rule makes
// the name; empty for a device or no statement line.
std::string statementPathNamedBy(const std::string& settings) {
  const std::string line = modelStatementLine(settings);
  if (line.empty()) {
    return std::string();
  }
  const PreparedName name =
      prepareFileName(Text::view(reinterpret_cast<const std::uint8_t*>(line.data()),
                                 static_cast<std::int16_t>(line.size())),
                      Location::statementOpen);
  return name.device == os::Device::none ? name.path : std::string();
}

// The bytes the run reads as its statement: those of the file that the
// settings file names, the name made by the converter's own file-name rule
// and found by the fake's look-up, as the run's open finds it. Arbitrary
// settings may name any file there is, the settings file itself among them
// (a NUL ends a name, so "TOLVEK_M.INI", NUL, ".htm" names it). Empty when
// the name is a device's or no file's: such a run reads no statement file.
std::string statementNamedBy(const std::string& settings) {
  const std::string path = statementPathNamedBy(settings);
  const PathLookup named = lookUpPath(world(), path);
  if (path.empty() || named.kind != PathKind::file) {
    return std::string();
  }
  return stringOf(world().files.at(named.key).bytes);
}

// Whether the settings lead to the fuzzed statement file, by the fake's own
// look-up of the name the file-name rule makes ("./S.HTM" and "SUB/../s.htm"
// lead there too): only then is it an input the run must leave as it is.
// Read from a device, the run may well name that file as its report.
bool statementFileIsInput(const std::string& settings) {
  const std::string path = statementPathNamedBy(settings);
  if (path.empty()) {
    return false;
  }
  const PathLookup named = lookUpPath(world(), path);
  return named.kind == PathKind::file && named.key == lookUpPath(world(), statementName).key;
}

}  // namespace

RunInput splitInput(const std::uint8_t* data, std::size_t size) {
  RunInput input;
  const std::string fixedSettings = statementName + "\r\nr.txt\r\n";
  const char* bytes = reinterpret_cast<const char*>(data);
  if (size == 0 || data[0] == 0) {
    input.settings = fixedSettings;
    if (size > 0) {
      input.statement.assign(bytes + 1, size - 1);
    }
    return input;
  }
  if (data[0] == faultMode) {
    input.settings = fixedSettings;
    const std::uint8_t call = size > 1 ? data[1] : 1;
    const std::uint8_t way = size > 2 ? data[2] : 0;
    const std::uint8_t accept = size > 3 ? data[3] : 0;
    input.fault.callNumber = call == 0 ? 1 : call;
    const std::size_t choice =
        (way & 0x7F) % (std::size(sweptErrorNumbers) + std::size(sweptDeviceKinds) + 1);
    if (choice < std::size(sweptErrorNumbers)) {
      input.fault.dosError = sweptErrorNumbers[choice];
    } else if (choice < std::size(sweptErrorNumbers) + std::size(sweptDeviceKinds)) {
      input.fault.deviceKind = sweptDeviceKinds[choice - std::size(sweptErrorNumbers)];
    } else {
      input.fault.acceptBytes = accept;
    }
    input.reportExists = (way & 0x80) != 0;
    if (size > 4) {
      input.statement.assign(bytes + 4, size - 4);
    }
    return input;
  }
  const std::size_t settingsLength = std::min<std::size_t>(data[0], size - 1);
  input.settings.assign(bytes + 1, settingsLength);
  input.statement.assign(bytes + 1 + settingsLength, size - 1 - settingsLength);
  return input;
}

std::string checkWholeRun(const std::uint8_t* data, std::size_t size) {
  const RunInput input = splitInput(data, size);
  resetWorld();
  putFile(settingsName, input.settings);
  putFile(statementName, input.statement);
  const std::int32_t storeBefore = storeInUse();
  // Judged before the run, while the world still holds the files as the
  // settings found them.
  const bool statementIsInput = statementFileIsInput(input.settings);
  int status = -1;
  try {
    status = runWholeConverter();
  } catch (const std::exception& error) {
    return std::string("the run did not end through normalEnd: ") + error.what();
  }
  if (world().waitsOnDevice) {
    // A statement read from a serial port: the run waits there for ever,
    // as on the host, before it has opened its report.
    if (fileContent(settingsName) != input.settings ||
        (statementIsInput && fileContent(statementName) != input.statement)) {
      return "an input file changed before the run waited on a port";
    }
    return "";
  }
  const World& after = world();
  if (status != 0 && status != 1 && failureCodes.count(status) == 0) {
    return "unknown exit status " + std::to_string(status);
  }
  if (status > 1) {
    const std::string problem = checkFailureRow(stringOf(after.standardError), status);
    if (!problem.empty()) {
      return problem;
    }
  }
  if (after.openHandles != 0 || fileTable.count != 0) {
    return "files left open";
  }
  if (!runLeftOnlyWhatItsEndMay(storeBefore)) {
    return "the store was not given back";
  }
  if (!after.standardOutput.empty()) {
    return "standard output written";
  }
  if (fileContent(settingsName) != input.settings ||
      (statementIsInput && fileContent(statementName) != input.statement)) {
    return "an input file changed";
  }
  std::string report;
  int reports = 0;
  for (const auto& [name, file] : after.files) {
    // The statement file is a report only when the run wrote it.
    if (name == settingsName ||
        (name == statementName && (statementIsInput || stringOf(file.bytes) == input.statement))) {
      continue;
    }
    ++reports;
    report = stringOf(file.bytes);
    if (!endsWithLineEnd(report)) {
      return "report " + name + " does not end with CR LF";
    }
  }
  for (const auto& [device, bytes] : after.deviceOutput) {
    if (!endsWithLineEnd(stringOf(bytes))) {
      return "a device got a report line without CR LF";
    }
  }
  // A run that got as far as its end, or its mismatch, on a disk report makes
  // exactly the calls the model predicts from the inputs.
  const auto creates =
      std::count_if(after.fileCallLog.begin(), after.fileCallLog.end(),
                    [](const std::string& call) { return call.rfind("create ", 0) == 0; });
  const bool devices =
      std::any_of(after.fileCallLog.begin(), after.fileCallLog.end(),
                  [](const std::string& call) { return call.rfind("device ", 0) == 0; });
  if (status <= 1 && creates == 1 && reports == 1 && !devices) {
    std::string problem;
    if (attributeCalls(after.fileCallLog, input.settings, statementNamedBy(input.settings), report,
                       &problem)
            .empty()) {
      return "the calls differ from the model: " + problem;
    }
  }
  if (input.fault.callNumber != 0) {
    Scenario scenario;
    scenario.name = "fuzz";
    scenario.settings = input.settings;
    scenario.statementName = statementName;
    scenario.statement = input.statement;
    scenario.reportName = "r.txt";
    scenario.reportExists = input.reportExists;
    bool checked = false;
    const std::vector<std::string> problems = checkFault(scenario, input.fault, &checked);
    if (!problems.empty()) {
      return problems.front();
    }
  }
  return "";
}

}  // namespace tolvek::fake
