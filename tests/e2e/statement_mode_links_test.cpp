// SPDX-License-Identifier: MIT
// The statement mode where only Linux can set the case up: reports that are
// links (symbolic or hard) to an input, names with line ends and other
// control bytes, the interrupt key in the middle of a folder, and the
// language and character set of the messages by the POSIX locale variables.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/example_files.h"
#include "e2e/run_binary.h"

namespace {

using e2e::example;
using e2e::runIn;
using e2e::RunResult;
using e2e::ScratchFolder;

// A report whose name leads to an input, or to another statement's report,
// is never written through; the link stays, and so does what it leads to.
// A report name that is a symbolic link is never written through either,
// whatever it leads to.
TEST(StatementModeLinux, aReportThatLeadsToAnInputOrAnotherReportIsNotWritten) {
  ScratchFolder folder;
  const std::string good = example("statement.htm");
  const std::string other = e2e::mismatchStatement().statement;
  folder.write("alone.htm", good);
  folder.write("linked.htm", good);
  ASSERT_EQ(::symlink("alone.htm", folder.file("linked.txt").c_str()), 0);
  folder.write("self.htm", good);
  ASSERT_EQ(::symlink("self.htm", folder.file("self.txt").c_str()), 0);
  folder.write("hard.htm", good);
  folder.write("other.htm", other);
  ASSERT_EQ(::link(folder.file("other.htm").c_str(), folder.file("hard.txt").c_str()), 0);
  folder.write("one.htm", good);
  folder.write("two.htm", good);
  folder.write("two.txt", "old report\r\n");
  ASSERT_EQ(::symlink("two.txt", folder.file("one.txt").c_str()), 0);
  // A link to a report not made yet: a link all the same.
  folder.write("first.htm", good);
  folder.write("second.htm", other);
  ASSERT_EQ(::symlink("second.txt", folder.file("first.txt").c_str()), 0);
  folder.write("tolvek_m.ini", "somebody.htm\r\nelse.txt\r\n");
  folder.write("settings.htm", good);
  ASSERT_EQ(::symlink("tolvek_m.ini", folder.file("settings.txt").c_str()), 0);
  const RunResult result = runIn(folder, {"."});
  EXPECT_EQ(result.standardOutput,
            "alone.htm: done\n"
            "first.htm: not converted: its report is a link\n"
            "hard.htm: not converted: its report would overwrite other.htm\n"
            "linked.htm: not converted: its report would overwrite alone.htm\n"
            "one.htm: not converted: its report is a link\n"
            "other.htm: " +
                e2e::mismatchRefused +
                "\n"
                "second.htm: " +
                e2e::mismatchRefused +
                "\n"
                "self.htm: not converted: its report would overwrite the statement itself\n"
                "settings.htm: not converted: its report would overwrite tolvek_m.ini\n"
                "two.htm: done\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(folder.read("alone.htm"), good);
  EXPECT_EQ(folder.read("self.htm"), good);
  EXPECT_EQ(folder.read("other.htm"), other);
  // one.txt, a link to it, makes two.txt no report of one.htm's.
  EXPECT_EQ(folder.read("two.txt"), example("expected.txt"));
  EXPECT_FALSE(folder.exists("second.txt"));
  EXPECT_EQ(folder.read("tolvek_m.ini"), "somebody.htm\r\nelse.txt\r\n");
  for (const char* link : {"linked.txt", "self.txt", "one.txt", "first.txt", "settings.txt"}) {
    struct stat info;
    EXPECT_TRUE(::lstat(folder.file(link).c_str(), &info) == 0 && S_ISLNK(info.st_mode)) << link;
  }
}

// Another name of a statement (a hard or a symbolic link) is a statement of
// its own with a report of its own name; the same name spelled another way
// is the same statement, converted once.
TEST(StatementModeLinux, aLinkIsAStatementOfItsOwnAndANameTwiceIsConvertedOnce) {
  ScratchFolder folder;
  const std::string good = example("statement.htm");
  folder.write("a.htm", good);
  ASSERT_EQ(::link(folder.file("a.htm").c_str(), folder.file("b.htm").c_str()), 0);
  ASSERT_EQ(::symlink("a.htm", folder.file("c.htm").c_str()), 0);
  const RunResult linked = runIn(folder, {"."});
  EXPECT_EQ(linked.standardOutput, "a.htm: done\nb.htm: done\nc.htm: done\n");
  EXPECT_EQ(linked.exitStatus, 0);
  for (const char* report : {"a.txt", "b.txt", "c.txt"}) {
    EXPECT_EQ(folder.read(report), example("expected.txt")) << report;
  }

  const RunResult twice = runIn(folder, {"a.htm", "./a.htm", "a.htm"});
  EXPECT_EQ(twice.standardOutput, "a.htm: done\n");
  EXPECT_EQ(twice.exitStatus, 0);
  EXPECT_EQ(folder.read("a.txt"), example("expected.txt"));
}

// A statement named as a link that leads nowhere is the converter's to
// judge: it cannot open it.
TEST(StatementModeLinux, aDanglingLinkIsAStatementThatIsNotFound) {
  ScratchFolder folder;
  ASSERT_EQ(::symlink("nowhere.htm", folder.file("gone.htm").c_str()), 0);
  const RunResult result = runIn(folder, {"gone.htm"});
  EXPECT_EQ(result.exitStatus, 53);
  EXPECT_EQ(result.standardOutput, "gone.htm: failed with code 53 (statement not found)\n");
  EXPECT_FALSE(folder.exists("gone.txt"));
}

// Names that hold a line end, a tab or a backslash keep one outcome line
// each, escaped.
TEST(StatementModeLinux, namesWithControlBytesKeepOneLineEach) {
  ScratchFolder folder;
  for (const char* name : {"new\nline.htm", "tab\tstop.htm", "back\\slash.htm", "bell\a.htm"}) {
    folder.write(name, example("statement.htm"));
  }
  folder.write("twice\n.htm", example("statement.htm"));
  folder.write("twice\n.HTM", example("statement.htm"));
  const RunResult result = runIn(folder, {"."});
  EXPECT_EQ(result.standardOutput,
            "back\\\\slash.htm: done\n"
            "bell\\007.htm: done\n"
            "new\\nline.htm: done\n"
            "tab\\tstop.htm: done\n"
            "twice\\n.HTM: not converted: its report would overwrite the report of twice\\n.htm\n"
            "twice\\n.htm: not converted: its report would overwrite the report of twice\\n.HTM\n");
  EXPECT_EQ(folder.read("new\nline.txt"), example("expected.txt"));
}

// Ctrl+C stops after the statement in hand: its outcome line and those
// before it are shown, the rest are not converted, and the status is that
// of an interrupted process. A second Ctrl+C, SIGTERM and SIGHUP end the
// statement in hand at once, without its report: an earlier one keeps its
// bytes, and no unfinished report is left. The statement in hand is a
// large one, and the signal comes as soon as the one before it is named.
TEST(StatementModeLinux, anInterruptStopsAfterTheStatementInHand) {
  // Large enough that the signals arrive while it is converted, also on a
  // loaded machine: some 50 MB, a second or so.
  const std::string large = e2e::largeStatement(520000);
  std::string largeReport;
  {
    ScratchFolder lone;
    lone.write("tolvek_m.ini", "statement.htm\r\nreport.txt\r\n");
    lone.write("statement.htm", large);
    ASSERT_EQ(e2e::runConverter(lone.path()).exitStatus, 0);
    largeReport = lone.read("REPORT.TXT");
  }
  struct Case {
    std::string what;
    std::vector<int> signals;
    int status;
    bool inHandFinished;
    bool hangUpIgnoredAtStart;
  };
  std::vector<Case> cases = {
      {"Ctrl+C", {SIGINT}, 130, true, false},
      {"Ctrl+C twice", {SIGINT, SIGINT}, 130, false, false},
      {"SIGTERM", {SIGTERM}, 143, false, false},
      {"SIGHUP", {SIGHUP}, 129, false, false},
  };
  // Every other signal whose default ends a process, but a crash's.
  const struct {
    const char* name;
    int number;
  } endings[] = {
      {"SIGQUIT", SIGQUIT}, {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},
      {"SIGALRM", SIGALRM}, {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
      {"SIGXCPU", SIGXCPU}, {"SIGPOLL", SIGPOLL},     {"SIGPWR", SIGPWR},
  };
  for (const auto& ending : endings) {
    cases.push_back({ending.name, {ending.number}, 128 + ending.number, false, false});
  }
  if (e2e::binaryIsNode()) {
    // Node.js sets an ignored signal back to its default before the
    // program starts, so that nohup's cannot be told, and a hang-up ends
    // the run there too. Its listeners take no real-time signal.
    cases.push_back({"SIGHUP under nohup", {SIGHUP}, 129, false, true});
  } else {
    cases.push_back({"a real-time signal", {SIGRTMIN + 3}, 128 + SIGRTMIN + 3, false, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("a.htm", example("statement.htm"));
    folder.write("b.htm", large);
    folder.write("b.txt", "old report\r\n");
    folder.write("c.htm", example("statement.htm"));
    std::vector<std::string> arguments = {"a.htm", "b.htm", "c.htm"};
    e2e::RunOptions options;
    if (c.hangUpIgnoredAtStart) {
      options.binary = "/bin/sh";
      arguments.insert(arguments.begin(),
                       {"-c", "trap '' HUP; exec \"$0\" \"$@\"", e2e::converterPath()});
    }
    e2e::BackgroundRun run(folder.path(), arguments, options);
    ASSERT_TRUE(run.awaitOutput("a.htm: done\n"));
    for (const int number : c.signals) {
      run.signal(number);
      ::usleep(20 * 1000);
    }
    const RunResult result = run.finish();
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.standardOutput,
              c.inHandFinished ? "a.htm: done\nb.htm: done\n" : "a.htm: done\n");
    EXPECT_EQ(result.standardError, "tolvek_m: interrupted\n");
    EXPECT_EQ(folder.read("b.txt"), c.inHandFinished ? largeReport : "old report\r\n");
    EXPECT_EQ(folder.read("b.htm"), large);
    EXPECT_FALSE(folder.exists("c.txt"));
    std::vector<std::string> names;
    for (const auto& [name, entry] : e2e::snapshotOf(folder)) {
      names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.htm", "a.txt", "b.htm", "b.txt", "c.htm"}));
  }
}

// A walk with -r does not follow a link to a folder, as find does not: the
// folder's statements are converted once, by their own path.
TEST(StatementModeLinux, aWalkDoesNotFollowLinksToFolders) {
  ScratchFolder folder;
  ASSERT_EQ(::mkdir(folder.file("march").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.file("march/week1").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.file("elsewhere").c_str(), 0755), 0);
  folder.write("march/week1/a.htm", example("statement.htm"));
  folder.write("elsewhere/far.htm", example("statement.htm"));
  ASSERT_EQ(::symlink("week1", folder.file("march/again").c_str()), 0);
  ASSERT_EQ(::symlink("../elsewhere", folder.file("march/out").c_str()), 0);
  const RunResult result = runIn(folder, {"-r", "march"});
  EXPECT_EQ(result.standardOutput, "week1/a.htm: done\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_FALSE(folder.exists("elsewhere/far.txt"));
}

// What a run writes to a terminal: its standard output and error on the
// slave of a pseudo-terminal, read from the master to the end.
std::string runOnATerminal(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return {};
  }
  const std::string slave = ::ptsname(master);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int terminal = ::open(slave.c_str(), O_RDWR);
    ::dup2(terminal, 1);
    ::dup2(terminal, 2);
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, 0);
    if (::chdir(folder.path().c_str()) != 0) {
      ::_exit(126);
    }
    std::vector<char*> argv;
    const std::string program = e2e::converterPath();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  std::string shown;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) {
      break;  // EIO once the slave's last holder has gone
    }
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  return shown;
}

// At a terminal, a batch ends with a summary of what was not done; the
// terminal writes each line end as CR LF.
TEST(StatementModeLinux, aTerminalShowsWhatWasNotDoneAtTheEnd) {
  if (e2e::binaryIsNode()) {
    GTEST_SKIP() << "Node.js's standard output is its own";
  }
  ScratchFolder folder;
  folder.write("a.htm", example("statement.htm"));
  folder.write("cut.htm", example("statement.htm").substr(0, 5000));
  folder.write("b.htm", example("statement.htm"));
  const std::string cut =
      "cut.htm: not converted: the statement is cut short (its last line breaks off): save it "
      "again from the operator's page";
  EXPECT_EQ(runOnATerminal(folder, {"a.htm", "cut.htm", "b.htm"}),
            "a.htm: done\r\n" + cut + "\r\nb.htm: done\r\n\r\nDone: 2 of 3.\r\nNot done:\r\n  " +
                cut + "\r\n");
  // Outcome lines that are not written to a terminal are one a statement.
  EXPECT_EQ(runIn(folder, {"a.htm", "cut.htm"}).standardOutput, "a.htm: done\n" + cut + "\n");
}

// A signal the run was started with ignored (nohup, a shell's background
// job) stays ignored: the run goes on to its end.
TEST(StatementModeLinux, aSignalIgnoredAtStartStaysIgnored) {
  const std::string large = e2e::largeStatement(232000);  // some 20 MB
  for (const int number : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(number);
    ScratchFolder folder;
    folder.write("a.htm", example("statement.htm"));
    folder.write("b.htm", large);
    e2e::RunOptions options;
    options.ignoredSignals = {number};
    e2e::BackgroundRun run(folder.path(), {"a.htm", "b.htm"}, options);
    ASSERT_TRUE(run.awaitOutput("a.htm: done\n"));
    run.signal(number);
    const RunResult result = run.finish();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "a.htm: done\nb.htm: done\n");
    EXPECT_EQ(result.standardError, "");
  }
}

// The messages in Russian when LC_ALL, else LC_MESSAGES, else LANG begins
// with "ru", in the locale's character set; in English where that set has
// no Cyrillic letters, or the language is another.
TEST(StatementModeLinux, messagesFollowTheLanguageAndCharacterSetOfTheLocale) {
  ScratchFolder folder;
  folder.write("a.htm", example("statement.htm"));
  folder.write("b.htm", "");
  const std::string russian =
      "a.htm: преобразована\n"
      "b.htm: не преобразована: выписка пуста — сохраните выписку заново со страницы "
      "оператора\n";
  const std::string english =
      "a.htm: done\n"
      "b.htm: not converted: the statement is empty\n";
  const struct {
    const char* what;
    std::string locale;
    std::vector<std::string> environment;
    std::string expected;
  } cases[] = {
      {"LC_ALL Russian", "ru_RU.UTF-8", {"LC_MESSAGES=C", "LANG=C"}, russian},
      {"LC_ALL English wins over LANG", "C.UTF-8", {"LANG=ru_RU.UTF-8"}, english},
      {"LC_MESSAGES Russian", "", {"LC_MESSAGES=ru_RU.UTF-8", "LANG=C.UTF-8"}, russian},
      {"LANG Russian", "", {"LC_MESSAGES", "LANG=ru_RU.UTF-8"}, russian},
      {"nothing set", "", {"LC_MESSAGES", "LANG", "LC_CTYPE"}, english},
      {"Russian in a set without Cyrillic", "ru_RU", {}, english},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::RunOptions options;
    options.locale = c.locale;
    options.environment = c.environment;
    const RunResult result = runIn(folder, {"a.htm", "b.htm"}, options);
    EXPECT_EQ(result.standardOutput, c.expected);
    EXPECT_EQ(result.exitStatus, 1);
  }
  // KOI8-R, when this machine can make the locale: the same letters in its
  // bytes (the name of the locale says which set even where it is missing).
  e2e::RunOptions koi8;
  koi8.locale = "ru_RU.KOI8-R";
  const RunResult result = runIn(folder, {"b.htm"}, koi8);
  // "не преобразована: выписка пуста - сохраните ..." in KOI8-R, which has
  // no long dash: the plain one stands in for it.
  EXPECT_EQ(result.standardOutput,
            "\x62\x2e\x68\x74\x6d\x3a\x20\xce\xc5\x20\xd0\xd2\xc5\xcf\xc2\xd2"
            "\xc1\xda\xcf\xd7\xc1\xce\xc1\x3a\x20\xd7\xd9\xd0\xc9\xd3\xcb\xc1"
            "\x20\xd0\xd5\xd3\xd4\xc1\x20\x2d\x20\xd3\xcf\xc8\xd2\xc1\xce\xc9"
            "\xd4\xc5\x20\xd7\xd9\xd0\xc9\xd3\xcb\xd5\x20\xda\xc1\xce\xcf\xd7"
            "\xcf\x20\xd3\xcf\x20\xd3\xd4\xd2\xc1\xce\xc9\xc3\xd9\x20\xcf\xd0"
            "\xc5\xd2\xc1\xd4\xcf\xd2\xc1\x0a");
}

}  // namespace
