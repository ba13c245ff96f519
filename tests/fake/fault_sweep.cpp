// SPDX-License-Identifier: MIT
#include "fake/fault_sweep.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <sstream>

#include "fake/call_model.h"
#include "fake/fake_run.h"
#include "files/file_table.h"
#include "support/fixtures.h"
#include "text/store.h"
#include "text/text_testing.h"

namespace tolvek::fake {
namespace {

constexpr std::size_t maxProblems = 30;

struct Outcome {
  int exitStatus = -1;
  std::string escaped;  // what came out of the run other than its end
  bool reportExists = false;
  std::string report;
  std::string settings;
  std::string statement;
  std::string standardOutput;
  std::string standardError;
  int openHandles = 0;
  std::int32_t storeBefore = 0;
  std::int32_t storeAfter = 0;
  bool storeLeftAsAnEndMay = false;
  int slotsOpen = 0;
  std::vector<std::string> log;
};

const std::string settingsName = "tolvek_m.ini";

void setUpWorld(const Scenario& scenario) {
  resetWorld();
  putFile(settingsName, scenario.settings);
  putFile(scenario.statementName, scenario.statement);
  if (scenario.reportExists) {
    putFile(scenario.reportName, scenario.oldReport);
  }
}

Outcome runOnce(const Scenario& scenario, const Fault& fault) {
  setUpWorld(scenario);
  world().fault = fault;
  Outcome outcome;
  outcome.storeBefore = storeInUse();
  try {
    outcome.exitStatus = runWholeConverter();
  } catch (const std::exception& error) {
    outcome.escaped = error.what();
  }
  outcome.storeAfter = storeInUse();
  outcome.storeLeftAsAnEndMay = runLeftOnlyWhatItsEndMay(outcome.storeBefore);
  outcome.slotsOpen = fileTable.count;
  outcome.reportExists = fileExists(scenario.reportName);
  if (outcome.reportExists) {
    outcome.report = fileContent(scenario.reportName);
  }
  outcome.settings = fileContent(settingsName);
  outcome.statement = fileContent(scenario.statementName);
  outcome.standardOutput = stringOf(world().standardOutput);
  outcome.standardError = stringOf(world().standardError);
  outcome.openHandles = world().openHandles;
  outcome.log = world().fileCallLog;
  return outcome;
}

int errorCode(int dosError) {
  switch (dosError) {
    case 2:
    case 15:
    case 18:
      return 53;
    case 3:
      return 76;
    case 4:
      return 67;
    case 5:
    case 16:
      return 75;
    case 8:
      return 7;
    case 17:
      return 74;
    default:
      return 51;
  }
}

std::string describe(const Fault& fault) {
  std::ostringstream out;
  out << "call " << fault.callNumber;
  if (fault.dosError != 0) {
    out << " error " << fault.dosError;
  }
  if (fault.deviceKind >= 0) {
    out << " device kind " << fault.deviceKind;
  }
  if (fault.acceptBytes >= 0) {
    out << " accepting " << fault.acceptBytes;
  }
  return out.str();
}

std::string shown(const std::string& bytes) {
  std::string out;
  for (const char c : bytes.substr(0, 60)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out.push_back(hex[byte >> 4]);
      out.push_back(hex[byte & 15]);
    }
  }
  return "\"" + out + (bytes.size() > 60 ? "...\"" : "\"") + " (" + std::to_string(bytes.size()) +
         " bytes)";
}

// What a faulted run must leave behind.
struct Expected {
  int exitStatus = 0;
  std::string standardError;
  bool reportExists = false;
  std::string report;
  bool sameLogAsClean = false;  // the fault changes nothing at all
};

int writeCount(const std::string& call) {
  return call.rfind("write ", 0) == 0 ? std::stoi(call.substr(6)) : -1;
}

// Everything a faulted run is judged against: the scenario, its clean run,
// the call site behind each call, and where the report stood before each.
struct Judge {
  const Scenario& scenario;
  const Outcome& clean;
  const std::vector<CallSite>& sites;
  SweepResult& result;
  std::vector<int> bytesBefore;  // report bytes written before each call
  int createCall = 0;            // the number of the report's create call
};

Judge makeJudge(const Scenario& scenario, const Outcome& clean, const std::vector<CallSite>& sites,
                SweepResult& result) {
  Judge judge{scenario, clean, sites, result, {}, 0};
  int before = 0;
  for (std::size_t i = 0; i < clean.log.size(); ++i) {
    judge.bytesBefore.push_back(before);
    if (writeCount(clean.log[i]) > 0) {
      before += writeCount(clean.log[i]);
    }
    if (clean.log[i].rfind("create ", 0) == 0) {
      judge.createCall = static_cast<int>(i) + 1;
    }
  }
  return judge;
}

void addProblem(SweepResult& result, const std::string& text) {
  ++result.problemCount;
  if (result.problems.size() < maxProblems) {
    result.problems.push_back(text);
  }
}

Expected expectedOutcome(const Judge& judge, const Fault& fault) {
  const CallSite& site = judge.sites[fault.callNumber - 1];
  Expected expected;
  if (site.ignored) {
    expected.exitStatus = judge.clean.exitStatus;
    expected.standardError = judge.clean.standardError;
    expected.reportExists = judge.clean.reportExists;
    expected.report = judge.clean.report;
    expected.sameLogAsClean = true;
    return expected;
  }
  const int code = expectedCode(fault);
  expected.exitStatus = code;
  expected.standardError = fixtures::failureRows(code, locationNumber(site.where));
  if (fault.callNumber < judge.createCall ||
      (fault.callNumber == judge.createCall && fault.deviceKind < 0)) {
    // Nothing has touched the report yet, or the system refused to create it.
    expected.reportExists = judge.scenario.reportExists;
    expected.report = judge.scenario.reportExists ? judge.scenario.oldReport : std::string();
    return expected;
  }
  expected.reportExists = true;
  const std::string& call = judge.clean.log[fault.callNumber - 1];
  std::size_t accepted = static_cast<std::size_t>(judge.bytesBefore[fault.callNumber - 1]);
  if (writeCount(call) > 0 && fault.dosError == 0) {
    // A device failure reported during a write that then went through
    // keeps the whole write; a short write keeps what it accepted.
    accepted +=
        static_cast<std::size_t>(fault.acceptBytes >= 0 ? fault.acceptBytes : writeCount(call));
  }
  expected.report = judge.clean.report.substr(0, accepted);
  return expected;
}

// Up to the fault the run makes the clean run's calls; after a fault that
// ends it, nothing but the closing of what is open.
void checkLog(Judge& judge, const std::string& what, const Fault& fault,
              const std::vector<std::string>& log, bool sameAsClean) {
  const std::vector<std::string>& clean = judge.clean.log;
  const std::size_t faulted = static_cast<std::size_t>(fault.callNumber);
  if (sameAsClean) {
    if (log != clean) {
      addProblem(judge.result, what + "the calls differ from the clean run's");
    }
    return;
  }
  if (log.size() < faulted ||
      !std::equal(log.begin(), log.begin() + static_cast<long>(faulted), clean.begin())) {
    addProblem(judge.result, what + "the calls up to the fault differ from the clean run's");
    return;
  }
  for (std::size_t i = faulted; i < log.size(); ++i) {
    if (log[i] != "close") {
      addProblem(judge.result,
                 what + "call " + std::to_string(i + 1) + " after the fault: " + log[i]);
      return;
    }
  }
}

void checkOneFault(Judge& judge, const Fault& fault) {
  const Outcome got = runOnce(judge.scenario, fault);
  const Expected want = expectedOutcome(judge, fault);
  ++judge.result.faultsChecked;
  const std::string what = judge.scenario.name + ", " + describe(fault) + " (" +
                           judge.clean.log[fault.callNumber - 1] + "): ";
  auto problem = [&](const std::string& text) { addProblem(judge.result, what + text); };
  if (!got.escaped.empty()) {
    problem("the run did not end the process: " + got.escaped);
    return;
  }
  if (got.exitStatus != want.exitStatus) {
    problem("exit status " + std::to_string(got.exitStatus) + ", wanted " +
            std::to_string(want.exitStatus));
  }
  if (got.standardError != want.standardError) {
    problem("console " + shown(got.standardError) + ", wanted " + shown(want.standardError));
  }
  if (got.reportExists != want.reportExists || got.report != want.report) {
    problem("report " + (got.reportExists ? shown(got.report) : "missing") + ", wanted " +
            (want.reportExists ? shown(want.report) : "missing"));
  }
  if (got.settings != judge.scenario.settings || got.statement != judge.scenario.statement) {
    problem("an input file changed");
  }
  if (!got.standardOutput.empty()) {
    problem("standard output " + shown(got.standardOutput));
  }
  if (got.openHandles != 0 || got.slotsOpen != 0) {
    problem(std::to_string(got.openHandles) + " handles and " + std::to_string(got.slotsOpen) +
            " slots left open");
  }
  if (!got.storeLeftAsAnEndMay) {
    problem("store at " + std::to_string(got.storeAfter) + " bytes after the run, " +
            std::to_string(got.storeBefore) + " before");
  }
  checkLog(judge, what, fault, got.log, want.sameLogAsClean);
}

}  // namespace

std::vector<Fault> faultsForCall(int callNumber, int count, bool cutEveryByte) {
  std::vector<Fault> faults;
  for (const int error : sweptErrorNumbers) {
    faults.push_back(Fault{callNumber, error, -1, -1});
  }
  for (const int kind : sweptDeviceKinds) {
    faults.push_back(Fault{callNumber, 0, kind, -1});
  }
  if (count > 0) {
    for (int accept = 0; accept < count; ++accept) {
      if (cutEveryByte || accept == 0 || accept == count - 1) {
        faults.push_back(Fault{callNumber, 0, -1, accept});
      }
    }
  }
  return faults;
}

int expectedCode(const Fault& fault) {
  static constexpr int deviceCodes[16] = {70, 57, 71, 51, 72, 51, 72, 72,
                                          72, 27, 72, 72, 57, 51, 51, 51};
  if (fault.deviceKind >= 0) {
    return deviceCodes[fault.deviceKind & 0x0F];
  }
  if (fault.acceptBytes >= 0) {
    return 61;
  }
  return errorCode(fault.dosError);
}

namespace {

// The clean run and the call site behind each of its calls, or why the run
// cannot be mapped.
struct CleanRun {
  Outcome outcome;
  std::vector<CallSite> sites;
  std::string problem;
};

CleanRun runClean(const Scenario& scenario) {
  CleanRun clean;
  clean.outcome = runOnce(scenario, Fault{});
  const Outcome& outcome = clean.outcome;
  if (!outcome.escaped.empty() || outcome.openHandles != 0 || !outcome.storeLeftAsAnEndMay) {
    clean.problem = "the clean run itself went wrong";
    return clean;
  }
  clean.sites = attributeCalls(outcome.log, scenario.settings, scenario.statement, outcome.report,
                               &clean.problem);
  if (clean.sites.empty()) {
    clean.problem = "the clean run's calls: " + clean.problem;
  }
  return clean;
}

}  // namespace

std::vector<std::string> checkFault(const Scenario& scenario, Fault fault, bool* checked) {
  *checked = false;
  const CleanRun clean = runClean(scenario);
  const std::size_t calls = clean.outcome.log.size();
  if (clean.sites.empty() || fault.callNumber < 1 ||
      static_cast<std::size_t>(fault.callNumber) > calls) {
    return {};
  }
  if (fault.acceptBytes >= 0) {
    const int count = writeCount(clean.outcome.log[static_cast<std::size_t>(fault.callNumber - 1)]);
    if (count <= 0) {
      return {};
    }
    fault.acceptBytes %= count;
  }
  *checked = true;
  SweepResult result;
  Judge judge = makeJudge(scenario, clean.outcome, clean.sites, result);
  checkOneFault(judge, fault);
  return result.problems;
}

SweepResult sweepFaults(const Scenario& scenario) {
  SweepResult result;
  const CleanRun cleanRun = runClean(scenario);
  const Outcome& clean = cleanRun.outcome;
  const std::vector<CallSite>& sites = cleanRun.sites;
  result.calls = static_cast<int>(clean.log.size());
  result.reportBytes = static_cast<int>(clean.report.size());
  result.cleanExitStatus = clean.exitStatus;
  if (sites.empty()) {
    result.problems.push_back(scenario.name + ": " + cleanRun.problem);
    return result;
  }
  Judge judge = makeJudge(scenario, clean, sites, result);
  int reportLinesDone = 0;
  std::size_t reportOffset = 0;
  for (int n = 1; n <= result.calls; ++n) {
    const int count = writeCount(clean.log[static_cast<std::size_t>(n - 1)]);
    const bool cutEveryByte = count > 0 && reportLinesDone < scenario.shortWriteLines;
    for (const Fault& fault : faultsForCall(n, count, cutEveryByte)) {
      checkOneFault(judge, fault);
    }
    if (count > 0) {
      // A report line is done with its CR LF write.
      if (clean.report.compare(reportOffset, static_cast<std::size_t>(count), "\r\n") == 0) {
        ++reportLinesDone;
      }
      reportOffset += static_cast<std::size_t>(count);
    }
  }
  return result;
}

}  // namespace tolvek::fake
