// SPDX-License-Identifier: MIT
// What keeps a run's files whole on Windows, for the open and create paths
// of win32.cpp: every input is known by the file its open handle is (volume
// serial number and file index), never by a path, so that a report that is
// another name for an input is found however it was named. Other runs are
// held off by the share modes of the handles themselves.
#pragma once

#include <windows.h>

namespace tolvek::os {

// The attributes of an existing file that keep a report from being written
// over it: Windows refuses these when it creates a file over one, and Wine
// run by root would empty a read-only file.
inline constexpr DWORD attributesNoReportOverwrites =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// An input now open on `file`: a disk file is remembered for the rest of the
// run. One whose identity the system does not give makes every later
// report refused, since none can be told apart from it.
void rememberInput(HANDLE file);

// The same for a disk file whose identity was looked at already.
void rememberInputSeen(const BY_HANDLE_FILE_INFORMATION& seen);

// Whether the disk file open on `file` may be the run's report: not when it
// is an input, nor when that cannot be told.
bool mayBeReport(HANDLE file);

// Forgets every input: for the contract tests, which make many runs' opens
// in one process, and for the statement mode, which starts each run inside
// the process afresh (os::forgetOpenedFiles). A run never calls it.
void forgetInputs();

}  // namespace tolvek::os
