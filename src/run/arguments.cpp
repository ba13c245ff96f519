// SPDX-License-Identifier: MIT
#include "run/arguments.h"

#include <cstring>

#include "files/ending.h"
#include "system/os.h"

#ifndef TOLVEK_VERSION
#error "TOLVEK_VERSION (the project's version) must be defined by the build"
#endif

namespace tolvek {

namespace {

const char usageText[] =
    "Usage: tolvek_m\n"
    "       tolvek_m --help | --version\n"
    "\n"
    "Converts one telephone statement into its one-page report. Run it with no\n"
    "arguments in the folder that holds the settings file tolvek_m.ini, whose\n"
    "lines end with CR LF: its last line containing \".htm\" names the statement\n"
    "(a Windows-1251 page), its last other line containing \".txt\" names the\n"
    "report, which is written from scratch.\n"
    "\n"
    "Exit status:\n"
    "  0      the report was written\n"
    "  1      refused: the statement's two telephone labels differ, or the\n"
    "         system cannot run the converter\n"
    "  2      arguments other than --help or --version alone\n"
    "  other  the failure code of the failure report shown\n"
    "\n"
    "The manual: man tolvek_m (on Windows, README.txt beside tolvek_m.exe).\n";

const char versionText[] =
    "tolvek_m " TOLVEK_VERSION
    "\n"
    "Copyright (c) 2026 The tolvek_m authors; released under the MIT License.\n";

const char refusalText[] =
    "tolvek_m: takes no arguments; it reads tolvek_m.ini in the current folder"
    " (see tolvek_m --help)\n";

[[noreturn]] void answer(void (*write)(const std::uint8_t*, int), const char* text, int length,
                         int status) {
  write(reinterpret_cast<const std::uint8_t*>(text), length);
  os::exitProcess(status);
}

}  // namespace

ArgumentsVerdict judgeArguments(int count, const char* const* arguments) {
  if (count <= 1) {
    return ArgumentsVerdict::convert;
  }
  if (count == 2 && std::strcmp(arguments[1], "--help") == 0) {
    return ArgumentsVerdict::help;
  }
  if (count == 2 && std::strcmp(arguments[1], "--version") == 0) {
    return ArgumentsVerdict::version;
  }
  return ArgumentsVerdict::refuse;
}

void answerArguments(ArgumentsVerdict verdict) {
  switch (verdict) {
    case ArgumentsVerdict::convert:
      return;
    case ArgumentsVerdict::help:
      answer(os::writeStandardOutput, usageText, sizeof usageText - 1, exitDone);
    case ArgumentsVerdict::version:
      answer(os::writeStandardOutput, versionText, sizeof versionText - 1, exitDone);
    case ArgumentsVerdict::refuse:
      answer(os::writeStandardError, refusalText, sizeof refusalText - 1, exitWrongArguments);
  }
}

}  // namespace tolvek
