// SPDX-License-Identifier: MIT
#include "batch/outcome.h"

#include <cstdio>
#include <cstring>

#include "failure/locations.h"
#include "files/ending.h"

namespace tolvek {

namespace {

// The meaning of a failure code, without where it happened.
bool problemOf(int code, Message* problem) {
  // Several codes may share one meaning, as 5, 14 and 15 do, but a code should stand here once,
  // since the first match is taken.
  static constexpr struct {
    int code;
    Message problem;
  } problems[] = {
      {53, Message::problemNotFound},       {76, Message::problemFolderNotFound},
      {75, Message::problemAccessDenied},   {61, Message::problemDiskFull},
      {67, Message::problemNoHandle},       {70, Message::problemWriteProtected},
      {71, Message::problemNotReady},       {72, Message::problemDataFault},
      {57, Message::problemDeviceFailed},   {7, Message::problemNoMemory},
      {74, Message::problemNotSameDevice},  {51, Message::problemSystemError},
      {54, Message::problemDeviceUnusable}, {5, Message::problemInternalLimit},
      {14, Message::problemInternalLimit},  {15, Message::problemInternalLimit},
      {52, Message::problemInternalError},  {55, Message::problemInternalError},
      {62, Message::problemInternalError},
  };
  for (const auto& entry : problems) {
    if (entry.code == code) {
      *problem = entry.problem;
      return true;
    }
  }
  // *problem is left as it was, so the caller has to look at the result before using it.
  return false;
}

enum class Stage : std::uint8_t { none, settings, statement, report, converting };

// Which file a location number's call worked on.
Stage stageOf(int location) {
  static constexpr Location statementCalls[] = {Location::statementOpen, Location::statementAtEnd,
                                                Location::statementRead, Location::statementClose};
  static constexpr Location reportCalls[] = {
      Location::reportOpen,        Location::reportClose,       Location::phoneBlockWrite,
      Location::infoLineWrite,     Location::balanceLineWrite,  Location::copiedLineWrite,
      Location::pageLineWrite,     Location::appendixLineWrite, Location::titleLineWrite,
      Location::columnHeaderWrite, Location::callRecordWrite,
  };
  // failureLocation gives -1 when it finds no matching failure report.
  if (location < 0) {
    return Stage::none;
  }
  for (Location where : statementCalls) {
    if (locationNumber(where) == location) {
      return Stage::statement;
    }
  }
  for (Location where : reportCalls) {
    if (locationNumber(where) == location) {
      return Stage::report;
    }
  }
  // Takes every number from settingsOpen to settingsClose as the settings file's, so those
  // locations must stay in one unbroken run.
  if (location >= locationNumber(Location::settingsOpen) &&
      location <= locationNumber(Location::settingsClose)) {
    return Stage::settings;
  }
  // A known place that is none of the file calls above counts as the conversion itself.
  return Stage::converting;
}

}  // namespace

// Keeps a name on one line whatever bytes it holds. The backslash is doubled so that the result
// stays unambiguous: a line feed shows as \n, a real backslash followed by n as \\n. Bytes from
// 0x80 up pass unchanged, so letters outside ASCII stay readable.
std::string escapedName(const std::string& name) {
  std::string shown;
  for (const char c : name) {
    // As a signed char, a byte from 0x80 up would be below 0x20 and be escaped as a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\\':
        shown += "\\\\";
        break;
      case '\n':
        shown += "\\n";
        break;
      case '\r':
        shown += "\\r";
        break;
      case '\t':
        shown += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          // A backslash, three octal digits and the closing NUL: 0x1B becomes \033, 0x7F becomes
          // \177.
          char octal[5];
          std::snprintf(octal, sizeof octal, "\\%03o", byte);
          shown += octal;
        } else {
          shown += c;
        }
    }
  }
  return shown;
}

int failureLocation(const std::vector<std::uint8_t>& consoleRows, int code) {
  // The report is "Error", the code, " at pgm-ctr:", the location, each
  // number between blanks; the last report shown counts.
  const std::string rows(consoleRows.begin(), consoleRows.end());
  const std::size_t at = rows.rfind("Error ");
  if (at == std::string::npos) {
    return -1;
  }
  int shownCode = -1;
  int location = -1;
  // Both numbers must be read, and the code must be the one the run ended with; otherwise the
  // location would belong to some other failure.
  if (std::sscanf(rows.c_str() + at, "Error %d at pgm-ctr: %d", &shownCode, &location) != 2 ||
      shownCode != code) {
    return -1;
  }
  return location;
}

// Names the file concerned and then the problem: code 61 at a report call gives "report cannot be
// written: the disk is full". An unknown code leaves the file's part alone, and with no location
// either the result is empty.
std::string failureWhat(int code, int location) {
  // Only a starting value; it is not used unless `known` is true.
  Message problem = Message::problemNotFound;
  const bool known = problemOf(code, &problem);
  const std::string problemText = known ? messageFor(problem) : std::string();
  const auto withProblem = [&](Message what) {
    return known ? messageFor(what) + ": " + problemText : messageFor(what);
  };
  switch (stageOf(location)) {
    case Stage::none:
      return problemText;
    case Stage::statement:
      // For the statement, a missing file and a missing folder read the same.
      if (code == 53 || code == 76) {
        return messageFor(Message::statementNotFound);
      }
      // Denied access adds nothing to "cannot be read", so code 75 goes without its problem text.
      return code == 75 ? messageFor(Message::statementUnreadable)
                        : withProblem(Message::statementUnreadable);
    case Stage::report:
      return code == 75 ? messageFor(Message::reportUnwritable)
                        : withProblem(Message::reportUnwritable);
    case Stage::settings:
      return withProblem(Message::settingsUnreadable);
    case Stage::converting:
      return withProblem(Message::whileConverting);
  }
  return problemText;
}

// The order of the tests matters: a refusal to run decides before the exit status is looked at,
// and an empty report has to be caught before the plain success that shares its status.
Outcome outcomeOfRun(int exitStatus, const std::string& refusal,
                     const std::vector<std::uint8_t>& consoleText, bool reportEmpty) {
  Outcome outcome;
  if (!refusal.empty()) {
    outcome.kind = OutcomeKind::notConverted;
    outcome.text =
        messageFor(Message::notConverted, messageFor(Message::cannotRun, escapedName(refusal)));
  } else if (exitStatus == exitDone && reportEmpty) {
    outcome.kind = OutcomeKind::emptyReport;
    outcome.text = messageFor(Message::notConverted, messageFor(Message::noTelephoneHead));
  } else if (exitStatus == exitDone) {
    outcome.kind = OutcomeKind::done;
    outcome.text = messageFor(Message::done);
  } else if (exitStatus == exitRefused) {
    outcome.kind = OutcomeKind::refused;
    outcome.text = messageFor(Message::refused);
  } else {
    outcome.kind = OutcomeKind::failed;
    outcome.text = messageFor(Message::failedWithCode, std::to_string(exitStatus));
    // The status serves as the failure code here too, so only a console report with that same code
    // supplies a location.
    const std::string what = failureWhat(exitStatus, failureLocation(consoleText, exitStatus));
    if (!what.empty()) {
      outcome.text += " (" + what + ")";
    }
  }
  return outcome;
}

// Only the name is escaped here; the outcome's text must come without line breaks, as outcomeOfRun
// ensures for the refusal by escaping it.
std::string outcomeLine(const std::string& name, const Outcome& outcome) {
  return escapedName(name) + ": " + outcome.text + "\n";
}

}  // namespace tolvek
