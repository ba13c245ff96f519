// SPDX-License-Identifier: MIT
// The statement mode's guard where a report may be another name of a file
// of the list: a report with a second name (a hard link), and a statement
// named by a link to another statement's report. Linux alone sets them up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"

namespace {

using e2e::example;
using e2e::runIn;
using e2e::RunResult;
using e2e::ScratchFolder;

// Each case fills a fresh scratch folder through make, then one run over that folder must print
// exactly the text in said and exit with status. The cases differ only in how the names in the
// folder share files, so a new one needs just another table row.
struct NamesCase {
  const char* what;
  // Returns void because ASSERT_EQ, used inside the lambdas, compiles only in a function that
  // returns nothing.
  std::function<void(ScratchFolder&)> make;
  const char* said;
  int status;
};

TEST(StatementModeNames, aReportThatIsAnotherNameOfAListedFileIsNamed) {
  const std::string good = example("statement.htm");
  const std::string report = example("expected.txt");
  const NamesCase cases[] = {
      {"two reports that are one file, the same report's bytes",
       [&](ScratchFolder& f) {
         f.write("a.htm", good);
         f.write("c.htm", good);
         f.write("a.txt", report);
         // A hard link gives one file two names, so a.htm and c.htm, whose report names differ,
         // would both write the same file; each is refused and names the other.
         ASSERT_EQ(::link(f.file("a.txt").c_str(), f.file("c.txt").c_str()), 0);
       },
       "a.htm: not converted: its report would overwrite the report of c.htm\n"
       "c.htm: not converted: its report would overwrite the report of a.htm\n",
       1},
      {"two reports that are one file, other bytes",
       [&](ScratchFolder& f) {
         f.write("a.htm", good);
         f.write("c.htm", good);
         // Bytes unlike the expected report show that the refusal does not hang on what the shared
         // file holds.
         f.write("a.txt", "old report\r\n");
         ASSERT_EQ(::link(f.file("a.txt").c_str(), f.file("c.txt").c_str()), 0);
       },
       "a.htm: not converted: its report would overwrite the report of c.htm\n"
       "c.htm: not converted: its report would overwrite the report of a.htm\n",
       1},
      {"a statement named by a link to another statement's report",
       [&](ScratchFolder& f) {
         f.write("a.htm", good);
         f.write("a.txt", report);
         // The relative target resolves beside the link, so b.htm reads a.txt. Only a.htm is
         // refused, since b.htm has b.txt for its own report; one refusal makes the status 1.
         ASSERT_EQ(::symlink("a.txt", f.file("b.htm").c_str()), 0);
       },
       "a.htm: not converted: its report would overwrite b.htm\n"
       "b.htm: done\n",
       1},
      {"a report of one name among many statements",
       [&](ScratchFolder& f) {
         f.write("a.htm", good);
         f.write("b.htm", good);
         // An existing report with a single name is simply replaced, so both statements end done
         // with status 0.
         f.write("b.txt", "old report\r\n");
       },
       "a.htm: done\nb.htm: done\n", 0},
  };
  for (const NamesCase& c : cases) {
    ScratchFolder folder;
    c.make(folder);
    const RunResult result = runIn(folder, {"."});
    EXPECT_EQ(result.standardOutput, c.said) << c.what;
    EXPECT_EQ(result.exitStatus, c.status) << c.what;
  }
}

}  // namespace
