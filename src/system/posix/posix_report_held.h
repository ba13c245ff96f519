// SPDX-License-Identifier: MIT
// One statement's files while its report is held, shared by the hold
// (posix_report_place.cpp), the draft (posix_draft.cpp), the report's
// placing (posix_report_rename.cpp), the converter's take-over of the
// statement and the draft (posix_held_statement.cpp) and the endings
// (posix_endings.cpp), whose signal handlers remove the draft in hand.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace tolvek::os {

// One statement's files while its report is held (holdReport until
// placeReport or dropReport), kept where a signal handler may read them:
// the draft's name is set before `draftInHand` says so, and changed only
// after it no longer does. Names are relative to the folder's descriptor,
// so that a folder moved meanwhile, or a long path, changes nothing.
extern int folderFd;
extern char draftName[64];
extern volatile sig_atomic_t draftInHand;
extern int draftFd;
extern bool draftTaken;
// The descriptor the converter was given (the draft's, or the held
// report's while the bytes are compared), which its close leaves open, and
// how many bytes it left there (once closed in blocks).
extern int handedFd;
extern bool draftSizeKnown;
extern std::uint64_t draftBytes;
// The statement, opened for the converter's open to take over, and what it
// was when its reading began.
extern int statementFd;
extern bool statementNoted;
extern struct stat statementSeen;
// The report that existed, held open and locked until it is replaced.
extern int reportFd;
extern struct stat reportSeen;
// What the new report is written into: a named draft; an unnamed file in
// the folder (O_TMPFILE), given a name only as it is put in place, so that
// nothing of it outlives the process; or, where a report is held that can
// be read, nothing yet: the bytes are compared with the old report's, and
// a draft is made at the first difference (unchanged: they never differed).
enum class DraftKind : std::uint8_t { named, unnamed, comparing };
extern DraftKind draftKind;
extern bool reportReadable;
extern bool unchanged;

// The names of the statement in hand and the message an ending writes,
// made on the heap when first needed, so that the process runs no
// constructor and no destructor for them.
struct HeldNames {
  std::string draftPath;  // as the converter's create is given it
  std::string statementPath;
  std::string statementName;
  std::string reportName;
  std::string endMessage;
};
extern HeldNames* heldNames;

HeldNames& held();

// The failure code a run from the settings file gives for what stopped a
// report's place being held or taken.
int placeFailure(int error);

bool sameFileSeen(const struct stat& a, const struct stat& b);

// Everything held for the statement let go; the draft no longer in hand.
void letGo();

// The report by that name in the held folder, when one is there: opened
// for writing without being emptied (so the runner's right to write it is
// checked) and locked as a run's report. A lock taken on a file that
// another run renamed away holds nothing: the name must still lead to the
// file locked, else it is looked at again. Gives 0 (reportFd is -1 when no
// report is there) or a failure code.
int holdExistingReport();

}  // namespace tolvek::os
