// SPDX-License-Identifier: MIT
// The fault sweep over whole runs: every file service call of a clean run is
// failed in turn, in every way the tables know, and each faulted run must end
// with the tables' code at the call site's location number, keep exactly the
// report bytes accepted before the fault, leave the inputs alone and close
// everything.
#include "fake/fault_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "fake/call_model.h"
#include "fake/fake_run.h"
#include "support/fixtures.h"

namespace tolvek {

namespace fake {
// Names the scenario in test output instead of dumping its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}
}  // namespace fake

namespace {

const std::string& phone = fixtures::phoneMarker;
const std::string& info = fixtures::infoMarker;
const std::string& title = fixtures::titleMarker;

const std::string callLine =
    "05.03.2026 07:55:21  3452412755  G   AB      305          6     0.00  2.70      2.70 Tobolsk";

std::string readExample(const std::string& name) {
  std::ifstream in(std::string(TOLVEK_EXAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A settings file that spans three blocks: an empty first line puts a
// 300-byte line at byte 2, so its 255-byte cut ends on a block boundary and
// the end test after it is the one that reads the next block.
std::string longSettings(const std::string& statementName, const std::string& reportName) {
  return "\r" + std::string(300, 'z') + "\r\n" + statementName + "\r\n" + "; " +
         std::string(90, '-') + "\r\n" + reportName + "\r\n";
}

// A statement whose reads fall on every kind of block edge: a line end
// whose LF starts block 2, a 255-byte cut that ends where block 4 starts,
// call lines to write, and a last line end that fills the file to a
// multiple of 128 bytes, so the final read delivers nothing.
std::string blockEdgeStatement() {
  std::string text = std::string(127, 'a') + "\r\n";
  text += std::string(300, 'b') + "\r\n";
  text += callLine + "\r\n";
  text += callLine.substr(0, 40) + "\r\n";
  text += "\r\n";
  text += callLine.substr(0, 17) + "\r\n";
  std::string last = "tail ";
  while ((text.size() + last.size() + 2) % 128 != 0) {
    last.push_back('t');
  }
  return text + last + "\r\n";
}

// The data ends at a 1Ah in block 2; the blocks after it are never read.
std::string endMarkStatement() {
  std::string text = callLine + "\r\n" + callLine + "\r\n" + "05.03.2026 07:55:2";
  text += "\x1A" + callLine + "\r\n" + std::string(400, 'x') + "\r\n";
  return text;
}

// A head with the phone block and an information line, then at line 31 a
// call sheet for another telephone: six report lines, then the refusal.
std::string mismatchStatement() {
  std::string text = "  " + phone + " 3452 41-27-93    account 4471\r\n";
  for (int line = 2; line <= 5; ++line) {
    text += "  head line " + std::to_string(line) + "\r\n";
  }
  text += "         " + info + " CHARGES FOR MARCH 2026\r\n";
  // The call sheet starts after the head, where a phone marker no longer
  // replaces the captured label.
  for (int line = 7; line <= 30; ++line) {
    text += "  filler " + std::to_string(line) + "\r\n";
  }
  text += "   " + title + " " + phone + " 3452 41-27-94    account 4471\r\n";
  text += callLine + "\r\n";
  return text;
}

fake::Scenario exampleScenario() {
  fake::Scenario scenario;
  scenario.name = "example";
  scenario.settings = readExample("tolvek_m.ini");
  scenario.statementName = "statement.htm";
  scenario.statement = readExample("statement.htm");
  scenario.reportName = "report.txt";
  return scenario;
}

std::vector<fake::Scenario> scenarios() {
  std::vector<fake::Scenario> all;
  all.push_back(exampleScenario());

  fake::Scenario empty;
  empty.name = "empty statement";
  empty.settings = "empty.htm\r\nempty.txt\r\n";
  empty.statementName = "empty.htm";
  empty.reportName = "empty.txt";
  all.push_back(empty);

  fake::Scenario edges;
  edges.name = "block edges";
  edges.settings = longSettings("edges.htm", "edges.txt");
  edges.statementName = "edges.htm";
  edges.statement = blockEdgeStatement();
  edges.reportName = "edges.txt";
  edges.reportExists = false;
  edges.shortWriteLines = 4;
  all.push_back(edges);

  fake::Scenario endMark;
  endMark.name = "end mark";
  endMark.settings = "mark.htm\r\nmark.txt\r\n";
  endMark.statementName = "mark.htm";
  endMark.statement = endMarkStatement();
  endMark.reportName = "mark.txt";
  all.push_back(endMark);

  fake::Scenario mismatch;
  mismatch.name = "mismatch";
  mismatch.settings = "other.htm\r\nother.txt\r\n";
  mismatch.statementName = "other.htm";
  mismatch.statement = mismatchStatement();
  mismatch.reportName = "other.txt";
  mismatch.shortWriteLines = 6;
  all.push_back(mismatch);
  return all;
}

class FaultSweep : public ::testing::TestWithParam<fake::Scenario> {};

int totalFaults = 0;

TEST_P(FaultSweep, everyFaultEndsAtItsCallSiteAndKeepsTheAcceptedBytes) {
  const fake::Scenario& scenario = GetParam();
  const fake::SweepResult result = fake::sweepFaults(scenario);
  for (const std::string& problem : result.problems) {
    ADD_FAILURE() << problem;
  }
  if (result.problemCount > static_cast<int>(result.problems.size())) {
    ADD_FAILURE() << "and " << result.problemCount - static_cast<int>(result.problems.size())
                  << " more problems";
  }
  totalFaults += result.faultsChecked;
  std::cout << "fault sweep, " << scenario.name << ": " << result.calls << " calls, "
            << result.faultsChecked << " injected faults checked (" << totalFaults << " so far)\n";
  EXPECT_GT(result.faultsChecked, 0);
}

INSTANTIATE_TEST_SUITE_P(Statements, FaultSweep, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<fake::Scenario>& info) {
                           std::string name;
                           for (const char c : info.param.name) {
                             name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                           }
                           return name;
                         });

// The scenarios do what they are there for: the clean runs end as expected
// and reach the call sites the sweep is meant to cover.
TEST(FaultSweepScenarios, cleanRunsReachTheSitesTheyAreMadeFor) {
  struct Want {
    const char* name;
    int exitStatus;
    std::vector<Location> sites;
  };
  const Want wants[] = {
      {"example",
       0,
       {Location::settingsOpen, Location::settingsClose, Location::statementOpen,
        Location::statementRead, Location::reportOpen, Location::phoneBlockWrite,
        Location::infoLineWrite, Location::copiedLineWrite, Location::balanceLineWrite,
        Location::pageLineWrite, Location::appendixLineWrite, Location::titleLineWrite,
        Location::columnHeaderWrite, Location::callRecordWrite, Location::statementClose,
        Location::reportClose}},
      {"empty statement", 0, {Location::statementOpen, Location::reportOpen}},
      {"block edges",
       0,
       {Location::settingsAtEnd, Location::settingsRead, Location::statementAtEnd,
        Location::statementRead, Location::callRecordWrite}},
      {"end mark", 0, {Location::statementRead, Location::callRecordWrite}},
      {"mismatch", 1, {Location::phoneBlockWrite, Location::infoLineWrite}},
  };
  for (const fake::Scenario& scenario : scenarios()) {
    fake::resetWorld();
    fake::putFile("tolvek_m.ini", scenario.settings);
    fake::putFile(scenario.statementName, scenario.statement);
    const int status = fake::runWholeConverter();
    const std::string report = fake::fileContent(scenario.reportName);
    std::string problem;
    const std::vector<fake::CallSite> sites = fake::attributeCalls(
        fake::world().fileCallLog, scenario.settings, scenario.statement, report, &problem);
    ASSERT_FALSE(sites.empty()) << scenario.name << ": " << problem;
    for (const Want& want : wants) {
      if (scenario.name != want.name) {
        continue;
      }
      EXPECT_EQ(status, want.exitStatus) << scenario.name;
      for (const Location site : want.sites) {
        const bool reached = std::any_of(sites.begin(), sites.end(), [&](const fake::CallSite& s) {
          return !s.ignored && s.where == site;
        });
        EXPECT_TRUE(reached) << scenario.name << " never calls from " << locationNumber(site);
      }
    }
  }
}

TEST(FaultSweepScenarios, theExampleReportIsTheExpectedOne) {
  fake::resetWorld();
  fake::putFile("tolvek_m.ini", readExample("tolvek_m.ini"));
  fake::putFile("statement.htm", readExample("statement.htm"));
  ASSERT_EQ(fake::runWholeConverter(), 0);
  EXPECT_EQ(fake::fileContent("report.txt"), readExample("expected.txt"));
}

// The model is strict: a log or report that strays from it in one call or
// one byte is refused, so the sweep cannot check faults against a wrong map.
TEST(FaultSweepScenarios, theCallModelRefusesARunThatStraysFromIt) {
  const fake::Scenario scenario = exampleScenario();
  fake::resetWorld();
  fake::putFile("tolvek_m.ini", scenario.settings);
  fake::putFile(scenario.statementName, scenario.statement);
  ASSERT_EQ(fake::runWholeConverter(), 0);
  const std::vector<std::string> log = fake::world().fileCallLog;
  const std::string report = fake::fileContent(scenario.reportName);
  std::string problem;
  ASSERT_FALSE(
      fake::attributeCalls(log, scenario.settings, scenario.statement, report, &problem).empty())
      << problem;

  const auto firstOf = [&](const std::string& call) {
    return std::find(log.begin(), log.end(), call) - log.begin();
  };
  std::vector<std::string> oneReadLess = log;
  oneReadLess.erase(oneReadLess.begin() + firstOf("read") + 1);
  std::vector<std::string> extraWrite = log;
  extraWrite.insert(extraWrite.end() - 2, "write 2");
  std::vector<std::string> writesSwapped = log;
  const auto firstWrite = writesSwapped.begin() + firstOf("write 2") - 1;
  std::iter_swap(firstWrite, firstWrite + 1);
  std::vector<std::string> closeMissing = log;
  closeMissing.pop_back();
  struct Stray {
    const char* what;
    const std::vector<std::string>& log;
    std::string report;
  };
  const Stray strays[] = {
      {"a read less", oneReadLess, report},
      {"an extra write", extraWrite, report},
      {"a line's two writes swapped", writesSwapped, report},
      {"a close missing", closeMissing, report},
      {"a report byte short", log, report.substr(0, report.size() - 1)},
      {"another statement", log, report},  // one call line more
  };
  for (const Stray& stray : strays) {
    const std::string statement = std::string(stray.what) == "another statement"
                                      ? scenario.statement + callLine + "\r\n"
                                      : scenario.statement;
    problem.clear();
    EXPECT_TRUE(
        fake::attributeCalls(stray.log, scenario.settings, statement, stray.report, &problem)
            .empty())
        << stray.what;
    EXPECT_FALSE(problem.empty()) << stray.what;
  }
}

}  // namespace

}  // namespace tolvek
