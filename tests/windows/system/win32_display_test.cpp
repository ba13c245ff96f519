// SPDX-License-Identifier: MIT
// The Win32 display's decisions, as tables: whether the console it found is
// seen at all, and whether a closing console window is kept until a key is
// pressed, and whether and how the closing hint is shown.
#include "system/win32/win32_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tolvek::win32::ConsoleFacts;

// A console of the converter's own, as Explorer starts it: every stream on
// it, its window shown, an interactive desktop.
ConsoleFacts ownWindow() {
  ConsoleFacts facts;
  facts.processes = 1;
  facts.outputIsConsole = facts.errorIsConsole = facts.inputIsConsole = true;
  facts.windowVisible = true;
  facts.interactiveStation = true;
  return facts;
}

// Under Wine from a terminal: the console is drawn on the terminal, behind
// a hidden window; the streams left on the terminal are the console.
ConsoleFacts wineTerminal(bool output, bool error, bool input) {
  ConsoleFacts facts = ownWindow();
  facts.windowVisible = false;
  facts.underWine = true;
  facts.outputIsConsole = output;
  facts.errorIsConsole = error;
  facts.inputIsConsole = input;
  return facts;
}

ConsoleFacts with(ConsoleFacts facts, void (*change)(ConsoleFacts&)) {
  change(facts);
  return facts;
}

struct Case {
  const char* name;
  ConsoleFacts facts;
  bool textShown;
  bool seen;
  bool waits;
};

const Case cases[] = {
    {"started from Explorer, a message shown", ownWindow(), true, true, true},
    {"started from Explorer, nothing shown", ownWindow(), false, true, false},
    {"started from cmd or a script", with(ownWindow(), [](ConsoleFacts& f) { f.processes = 2; }),
     true, true, false},
    {"the folder script: cmd and its loop",
     with(ownWindow(), [](ConsoleFacts& f) { f.processes = 3; }), true, true, false},
    {"a hidden window station (a service)",
     with(ownWindow(), [](ConsoleFacts& f) { f.interactiveStation = false; }), true, true, false},
    {"standard input from a file or pipe",
     with(ownWindow(), [](ConsoleFacts& f) { f.inputIsConsole = false; }), true, true, false},
    {"no console process list", with(ownWindow(), [](ConsoleFacts& f) { f.processes = 0; }), true,
     true, false},
    {"a hidden window", with(ownWindow(), [](ConsoleFacts& f) { f.windowVisible = false; }), true,
     true, false},
    {"standard error to a file, the window shown",
     with(ownWindow(), [](ConsoleFacts& f) { f.errorIsConsole = false; }), true, true, false},
    {"both output streams redirected, the window shown",
     with(ownWindow(), [](ConsoleFacts& f) { f.outputIsConsole = f.errorIsConsole = false; }), true,
     true, false},
    {"both output streams redirected, the window hidden",
     with(ownWindow(),
          [](ConsoleFacts& f) { f.outputIsConsole = f.errorIsConsole = f.windowVisible = false; }),
     true, false, false},
    {"Wine, every stream on the terminal", wineTerminal(true, true, true), true, true, true},
    {"Wine, >o: standard error on the terminal", wineTerminal(false, true, true), true, true, true},
    {"Wine, 2>e: drawn through standard output", wineTerminal(true, false, true), true, true,
     false},
    {"Wine, >o 2>e or 2>&1 | tee: drawn nowhere", wineTerminal(false, false, true), true, false,
     false},
    {"Wine, </dev/null", wineTerminal(true, true, false), true, true, false},
    {"Wine, through cmd with both streams redirected",
     with(wineTerminal(false, false, true), [](ConsoleFacts& f) { f.processes = 3; }), true, true,
     false},
};

TEST(Win32Display, theConsoleIsADisplayOnlyWhereSomeoneCanSeeIt) {
  for (const Case& c : cases) {
    EXPECT_EQ(tolvek::win32::consoleIsSeen(c.facts), c.seen) << c.name;
  }
}

TEST(Win32Display, waitsForAKeyOnlyInAConsoleOfItsOwnThatShowedTextWhereItIsSeen) {
  for (const Case& c : cases) {
    EXPECT_EQ(tolvek::win32::waitsForKeyAtEnd(c.facts, c.textShown), c.waits) << c.name;
  }
}

// The hint of a missing settings file (code 53 at the settings file's
// open, location 11), and the failure the run ended with.
tolvek::win32::ClosingHintFacts hintFor(bool given, int code, int location, bool failed,
                                        int failedCode, int failedLocation) {
  tolvek::win32::ClosingHintFacts hint;
  hint.given = given;
  hint.code = code;
  hint.location = location;
  hint.failed = failed;
  hint.failedCode = failedCode;
  hint.failedLocation = failedLocation;
  return hint;
}

TEST(Win32Display, theClosingHintOnlyForItsFailureAndOnlyWhereTheRunWaitsForAKey) {
  struct HintCase {
    const char* name;
    tolvek::win32::ClosingHintFacts hint;
    bool waits;
    bool shown;
  };
  const HintCase hintCases[] = {
      {"its failure, own window", hintFor(true, 53, 11, true, 53, 11), true, true},
      {"its failure, under cmd", hintFor(true, 53, 11, true, 53, 11), false, false},
      {"statement missing: same code, another place", hintFor(true, 53, 11, true, 53, 12), true,
       false},
      {"another code at the same place", hintFor(true, 53, 11, true, 76, 11), true, false},
      {"no failure (the mismatch message)", hintFor(true, 53, 11, false, 0, 0), true, false},
      {"no hint given", hintFor(false, 0, 0, true, 53, 11), true, false},
  };
  for (const HintCase& c : hintCases) {
    EXPECT_EQ(tolvek::win32::showsClosingHint(c.hint, c.waits), c.shown) << c.name;
  }
}

TEST(Win32Display, theClosingHintIsBrokenAtBlanksToTheWindowsWidth) {
  struct WrapCase {
    std::wstring text;
    int columns;
    std::vector<std::wstring> rows;
  };
  const WrapCase wrapCases[] = {
      {L"Use Send to.", 80, {L"Use Send to."}},
      {L"Use Send to.", 12, {L"Use Send to."}},
      {L"Use Send to.", 11, {L"Use Send", L"to."}},
      {L"Use Send to.", 8, {L"Use Send", L"to."}},
      {L"Use Send to.", 7, {L"Use", L"Send", L"to."}},
      {L"tolvek_m.exe!", 5, {L"tolve", L"k_m.e", L"xe!"}},
      {L"  two  blanks  ", 6, {L"two", L"blanks"}},
      {L"", 80, {}},
      {L"\u0427\u0442\u043e\u0431\u044b "
       L"\u043f\u0435\u0440\u0435\u0442\u0430\u0449\u0438\u0442\u0435",
       10,
       {L"\u0427\u0442\u043e\u0431\u044b",
        L"\u043f\u0435\u0440\u0435\u0442\u0430\u0449\u0438\u0442\u0435"}},
  };
  for (const WrapCase& c : wrapCases) {
    EXPECT_EQ(tolvek::win32::hintRows(c.text, c.columns), c.rows) << c.columns;
  }
}

// A character beyond the first 65,536 is two UTF-16 units, which no row
// parts.
std::wstring withSmiley(const wchar_t* before) {
  std::wstring text = before;
  text += static_cast<wchar_t>(0xD83D);
  text += static_cast<wchar_t>(0xDE00);
  return text;
}

TEST(Win32Display, anOutcomeLineInItsOwnWindowIsBrokenAtBlanksItsFurtherRowsIndented) {
  struct LineCase {
    std::wstring line;
    int columns;
    std::vector<std::wstring> rows;
  };
  const LineCase lineCases[] = {
      {L"a.htm: done", 80, {L"a.htm: done"}},
      {L"a.htm: done", 11, {L"a.htm: done"}},
      {L"", 80, {L""}},
      {L"one two three", 9, {L"one two", L"  three"}},
      {L"one two three", 7, {L"one two", L"  three"}},
      {L"one two six", 6, {L"one", L"  two", L"  six"}},
      {L"one two three", 6, {L"one", L"  two", L"  thre", L"  e"}},
      {L"  one two three", 11, {L"  one two", L"    three"}},
      {L"abcdefghij", 4, {L"abcd", L"  ef", L"  gh", L"  ij"}},
      // No room for an indent: broken as the closing hint is.
      {L"  abcdef", 3, {L"abc", L"def"}},
      {L"      ", 3, {L""}},
      {withSmiley(L"abc"), 4, {L"abc", withSmiley(L"  ")}},
      // "b.htm: не преобразована: выписка пуста"
      {L"b.htm: \u043d\u0435 \u043f\u0440\u0435\u043e\u0431\u0440\u0430\u0437\u043e\u0432"
       L"\u0430\u043d\u0430: \u0432\u044b\u043f\u0438\u0441\u043a\u0430 "
       L"\u043f\u0443\u0441\u0442\u0430",
       30,
       {L"b.htm: \u043d\u0435 \u043f\u0440\u0435\u043e\u0431\u0440\u0430\u0437\u043e\u0432"
        L"\u0430\u043d\u0430:",
        L"  \u0432\u044b\u043f\u0438\u0441\u043a\u0430 \u043f\u0443\u0441\u0442\u0430"}},
  };
  for (const LineCase& c : lineCases) {
    EXPECT_EQ(tolvek::win32::lineRows(c.line, c.columns), c.rows) << c.columns;
  }
}

}  // namespace
