// SPDX-License-Identifier: MIT
#include "statement_mode/outcome.h"

#include <cstdio>
#include <string_view>

#include "failure/locations.h"
#include "system/failure_codes.h"
#include "system/statement_host.h"

namespace tolvek {

namespace {

// The meaning of a failure code, without where it happened.
bool problemOf(int code, Message* problem) {
  // Codes may share a message: badArgument, storeFull and textTooLong all read as
  // problemInternalLimit. A code without an entry still gets its outcome line, only without a
  // cause.
  static constexpr struct {
    int code;
    Message problem;
  } problems[] = {
      {failure::fileNotFound, Message::problemNotFound},
      {failure::pathNotFound, Message::problemFolderNotFound},
      {failure::accessDenied, Message::problemAccessDenied},
      {failure::diskFull, Message::problemDiskFull},
      {failure::tooManyOpenFiles, Message::problemNoHandle},
      {failure::writeProtected, Message::problemWriteProtected},
      {failure::driveNotReady, Message::problemNotReady},
      {failure::dataFault, Message::problemDataFault},
      {failure::deviceFault, Message::problemDeviceFailed},
      {failure::notEnoughMemory, Message::problemNoMemory},
      {failure::notSameDevice, Message::problemNotSameDevice},
      {failure::systemError, Message::problemSystemError},
      {failure::wrongDirection, Message::problemDeviceUnusable},
      {failure::badArgument, Message::problemInternalLimit},
      {failure::storeFull, Message::problemInternalLimit},
      {failure::textTooLong, Message::problemInternalLimit},
      {failure::slotNotOpen, Message::problemInternalError},
      {failure::slotAlreadyOpen, Message::problemInternalError},
      {failure::readPastEnd, Message::problemInternalError},
  };
  for (const auto& entry : problems) {
    if (entry.code == code) {
      *problem = entry.problem;
      return true;
    }
  }
  // The message is left untouched here, so the caller must go by the returned value.
  return false;
}

enum class Stage : std::uint8_t { none, settings, statement, report, converting };

// Which file a location number's call worked on.
Stage stageOf(int location) {
  static constexpr Location statementCalls[] = {Location::statementOpen, Location::statementAtEnd,
                                                Location::statementRead, Location::statementClose};
  // A report write missing from this list would be worded as a failure while converting.
  static constexpr Location reportCalls[] = {
      Location::reportOpen,        Location::reportClose,       Location::phoneBlockWrite,
      Location::infoLineWrite,     Location::balanceLineWrite,  Location::copiedLineWrite,
      Location::pageLineWrite,     Location::appendixLineWrite, Location::titleLineWrite,
      Location::columnHeaderWrite, Location::callRecordWrite,
  };
  // Tested first: a negative number that matches no call would otherwise fall through to
  // converting.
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
  // The settings calls are matched as a range, both ends included, so their numbers must stay
  // between these two. The lists above are searched first and win.
  if (location >= locationNumber(Location::settingsOpen) &&
      location <= locationNumber(Location::settingsClose)) {
    return Stage::settings;
  }
  return Stage::converting;
}

}  // namespace

// Where the backslash is doubled, a real backslash followed by n stays distinct from an escaped
// newline.
std::string escapedName(const std::string& name) {
  std::string shown;
  for (const char c : name) {
    // Where char is signed, a letter such as E0h would be negative, count as below 20h and be
    // escaped; the cast prevents that.
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\\':
        // Where it separates the parts of every path (Windows, whose names
        // hold no control characters to escape), a backslash is itself.
        shown += os::pathSeparator() == '\\' ? "\\" : "\\\\";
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
          // Room for the backslash, three digits and the closing NUL: 1Bh gives \033, and the
          // largest value that gets here, 7Fh, gives \177.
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

// The location chooses the sentence and the code its cause: diskFull at reportOpen gives
// reportUnwritable, a colon and problemDiskFull. An unknown code leaves the sentence alone; with a
// negative location as well, the result is empty.
std::string failureWhat(int code, int location) {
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
      if (code == failure::fileNotFound || code == failure::pathNotFound) {
        return messageFor(Message::statementNotFound);
      }
      return code == failure::accessDenied ? messageFor(Message::statementUnreadable)
                                           : withProblem(Message::statementUnreadable);
    case Stage::report:
      return code == failure::accessDenied ? messageFor(Message::reportUnwritable)
                                           : withProblem(Message::reportUnwritable);
    case Stage::settings:
      return withProblem(Message::settingsUnreadable);
    case Stage::converting:
      return withProblem(Message::whileConverting);
  }
  return problemText;
}

namespace {

// A telephone label as a line shows it: without the marker that leads it
// and the blanks around it.
std::string shownLabel(const std::string& label) {
  constexpr std::string_view marker = "\xD2\xE5\xEB\xE5\xF4\xEE\xED:";  // "Телефон:"
  // Searching back from position 0 matches only at the very start. The marker is in the
  // statement's own bytes, so it must be removed before os::userText.
  std::string shown = label.rfind(marker, 0) == 0 ? label.substr(marker.size()) : label;
  const std::size_t first = shown.find_first_not_of(' ');
  const std::size_t last = shown.find_last_not_of(' ');
  // A label of blanks only has no first position, and substr from npos would throw; it becomes an
  // empty string instead.
  shown = first == std::string::npos ? std::string() : shown.substr(first, last - first + 1);
  return os::userText(escapedName(shown));
}

}  // namespace

// The order of the tests matters: a refusal by the system wins over any exit status, and
// reportEmpty counts only after exitDone, so a failed run with an empty report stays failed.
Outcome outcomeOfRun(const RunResult& run, bool reportEmpty) {
  Outcome outcome;
  outcome.status = run.exitStatus;
  if (!run.refusal.empty()) {
    outcome.kind = OutcomeKind::notConverted;
    outcome.text =
        messageFor(Message::notConverted, messageFor(Message::cannotRun, escapedName(run.refusal)));
  } else if (run.exitStatus == exitDone && reportEmpty) {
    // This replaces the whole outcome, turning the status from exitDone into exitRefused, so the
    // kind must be set after it.
    outcome = notConverted(messageFor(Message::noTelephoneHead));
    outcome.kind = OutcomeKind::emptyReport;
  } else if (run.exitStatus == exitDone) {
    // The one kind for which convertHeld puts the draft in place; for the others it drops it.
    outcome.kind = OutcomeKind::done;
    outcome.text = messageFor(Message::done);
  } else if (run.exitStatus == exitRefused && run.mismatched) {
    outcome.kind = OutcomeKind::refused;
    // Two messages in a row, because each takes at most one insertion.
    outcome.text = messageFor(Message::refusedNumbers, shownLabel(run.headLabel)) +
                   messageFor(Message::refusedNumbersSheet, shownLabel(run.sheetLabel));
  } else if (run.exitStatus == exitRefused) {
    outcome.kind = OutcomeKind::refused;
    outcome.text = messageFor(Message::refused);
  } else {
    outcome.kind = OutcomeKind::failed;
    outcome.text = messageFor(Message::failedWithCode, std::to_string(run.exitStatus));
    const std::string what = failureWhat(run.exitStatus, run.failureLocation);
    if (!what.empty()) {
      outcome.text += " (" + what + ")";
    }
  }
  return outcome;
}

// The reason goes in as it stands, so any name in it must already be escaped.
Outcome notConverted(const std::string& reason) {
  Outcome outcome;
  outcome.kind = OutcomeKind::notConverted;
  outcome.text = messageFor(Message::notConverted, reason);
  outcome.status = exitRefused;
  return outcome;
}

// Only the name is escaped here; the text must already be free of line breaks for the statement to
// keep one line.
std::string outcomeLine(const std::string& name, const Outcome& outcome) {
  return escapedName(name) + ": " + outcome.text + "\n";
}

}  // namespace tolvek
