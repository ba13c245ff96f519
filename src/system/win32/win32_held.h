// SPDX-License-Identifier: MIT
// One statement's files while its report is held, shared by the hold
// (win32_report_place.cpp), the draft (win32_draft.cpp), the report's
// placing (win32_report_rename.cpp) and the converter's take-over of the statement and the draft
// (win32_held_statement.cpp). What is held changes only under the endings'
// lock (win32_endings.h): an ending removes the draft in hand from a thread
// of its own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "system/win32/win32_report_place.h"

namespace tolvek::os {

// One statement's files while its report is held (holdReport until
// placeReport or dropReport). The folder is held without delete sharing,
// so that it is neither renamed nor removed meanwhile and its path leads to
// it throughout: Win32 opens by path only.
struct HeldFiles {
  HANDLE folder = nullptr;
  HANDLE draft = nullptr;  // in hand while not null
  std::wstring draftPath;
  std::string draftName;  // as the converter's create is given it (UTF-8)
  bool draftTaken = false;
  // The bytes the converter wrote into the draft, once it gave it back.
  bool draftSizeKnown = false;
  std::uint64_t draftWritten = 0;
  HANDLE statement = nullptr;  // until the converter's open takes it
  // The statement's first block as the checks read it, while no later one
  // took its place: `firstCount` bytes, the file pointer just after them.
  std::uint8_t firstBlock[statementBlockSize];
  bool firstKept = false;
  DWORD firstCount = 0;
  bool statementRead = false;  // its file pointer left the first byte
  std::string statementName;
  std::wstring statementPath;
  bool statementNoted = false;
  BY_HANDLE_FILE_INFORMATION statementSeen = {};
  // The report that exists, held for writing until it is replaced, and for
  // reading too where the runner may.
  HANDLE report = nullptr;
  bool reportReadable = false;
  // No draft yet: the converter writes through the report's handle, its
  // bytes compared with the old (win32_blocks.h), and the draft is made in
  // `folderPart` at the first difference; `unchanged` once they never
  // differed.
  bool comparing = false;
  bool unchanged = false;
  std::string folderPart;
  std::string reportName;
  std::wstring reportPath;
  BY_HANDLE_FILE_INFORMATION reportSeen = {};
};

extern HeldFiles held;

// The handle closed, and null, when there is one.
void closeHeld(HANDLE* handle);

// Both name one file: the same volume and file index.
bool sameFileSeen(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b);

// What a name leads to now, looked at through a handle that reads no data
// (so no share mode refuses it) and never through a link at the name.
bool seenAt(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* seen, bool followLink);

// The report by that name, when one is there: opened for writing without
// being emptied (so the runner's right to write it is checked) and shared
// with readers alone, as a run's report holds other writers off; never
// through a link. A handle taken on a file that another run renamed away
// holds nothing: the name must still lead to the file held, else it is
// looked at again. Gives 0 (`report` stays null when none is there) or a
// failure code.
int holdExistingReport();

// The draft beside the report (`folderPart`, as the report's path begins),
// created exclusively (never over anything at its name, a link included)
// and hidden: 0, a failure code, or placeCollided when every fresh name was
// taken. It has the folder's access rules, as a new file there has, and
// nobody else may read it while it is open, whoever those rules let in:
// the report it replaces may have been private. Deleting is shared, for an
// ending to remove it by name where its handle cannot.
int makeDraft(const std::string& folderPart);

// The draft in place of the report, when the statement is unchanged: 0, a
// failure code, or placeStatementChanged.
int placeHeld();

}  // namespace tolvek::os
