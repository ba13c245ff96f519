// SPDX-License-Identifier: MIT
// The statement mode's own texts and judgements: the catalogue in both
// languages, what a failure code and location say failed, the outcome of a
// run, the escaped names.
#include "statement_mode/outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/run_result.h"
#include "statement_mode/messages.h"
#include "system/statement_host.h"

namespace tolvek {
namespace {

TEST(FailureWhat, theCodeAndTheLocationSayWhatFailed) {
  const struct {
    int code;
    int location;  // -1: no failure report was shown
    const char* what;
  } cases[] = {
      {67, 11, "settings file cannot be read: no free file handle"},
      {53, 20, "statement not found"},
      {76, 20, "statement not found"},
      {75, 20, "statement cannot be read"},
      {72, 23, "statement cannot be read: data fault"},
      {75, 21, "report cannot be written"},
      {61, 336, "report cannot be written: the disk is full"},
      {61, 102, "report cannot be written: the disk is full"},
      {70, 25, "report cannot be written: write-protected"},
      {14, 101, "while converting: internal limit"},
      {52, 300, "while converting: internal error"},
      // No report shown: the code alone.
      {75, -1, "access denied"},
      {61, -1, "the disk is full"},
      {99, -1, ""},
      {51, 22, "statement cannot be read: another run holds the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " at " + std::to_string(c.location));
    EXPECT_EQ(failureWhat(c.code, c.location), c.what);
  }
}

TEST(RunOutcome, eachEndOfARunHasItsOutcomeAndStatus) {
  const std::string headLabel = "\xD2\xE5\xEB\xE5\xF4\xEE\xED: 3452 41-27-93 ";
  const struct {
    int exitStatus;
    std::string refusal;
    int location;
    bool mismatched;
    bool reportEmpty;
    OutcomeKind kind;
    int status;  // the mode's, for the statement alone
    const char* text;
  } cases[] = {
      {0, "", -1, false, false, OutcomeKind::done, 0, "done"},
      {0, "", -1, false, true, OutcomeKind::emptyReport, 1,
       "not converted: the statement has no telephone head"},
      {1, "", -1, false, false, OutcomeKind::refused, 1, "refused"},
      {1, "", -1, true, false, OutcomeKind::refused, 1,
       "refused: the telephone numbers differ: 3452 41-27-93 in the head, 3452 41-27-39 in the "
       "call sheet"},
      {1, "Program too big to fit in memory", -1, false, false, OutcomeKind::notConverted, 1,
       "not converted: the system cannot run tolvek_m (Program too big to fit in memory)"},
      {1, "Requires DOS #2.XX/3.XX", -1, false, false, OutcomeKind::notConverted, 1,
       "not converted: the system cannot run tolvek_m (Requires DOS #2.XX/3.XX)"},
      {53, "", 20, false, false, OutcomeKind::failed, 53,
       "failed with code 53 (statement not found)"},
      {99, "", -1, false, false, OutcomeKind::failed, 99, "failed with code 99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RunResult run;
    run.exitStatus = c.exitStatus;
    run.refusal = c.refusal;
    run.failureLocation = c.location;
    run.mismatched = c.mismatched;
    if (c.mismatched) {
      run.headLabel = headLabel;
      run.sheetLabel = "3452 41-27-39";
    }
    const Outcome outcome = outcomeOfRun(run, c.reportEmpty);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.text, c.text);
  }
}

TEST(EscapedName, everyNameKeepsOneLineAndNoTwoLookAlike) {
  const struct {
    std::string name;
    const char* shown;
  } cases[] = {
      {"plain.htm", "plain.htm"},
      {"new\nline.htm", "new\\nline.htm"},
      {"cr\r.htm", "cr\\r.htm"},
      {"tab\t.htm", "tab\\t.htm"},
      // A backslash is doubled where it could be taken for an escape; on
      // Windows it separates a path's parts, and no name holds a control
      // character.
      {"back\\n.htm", os::pathSeparator() == '\\' ? "back\\n.htm" : "back\\\\n.htm"},
      {std::string("nul\0.htm", 8), "nul\\000.htm"},
      {"bell\a\x7F.htm", "bell\\007\\177.htm"},
      {"\xD0\x98.htm", "\xD0\x98.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapedName(c.name), c.shown);
  }
}

}  // namespace
}  // namespace tolvek
