// SPDX-License-Identifier: MIT
// The files the statement mode's holdReport opened for one statement
// (statement_host.h), for the converter's open and create in win32.cpp to
// take over (one open per file per statement), and the draft in hand for an
// ending to remove.
#pragma once

#include <windows.h>

#include <string>

#include "system/statement_host.h"

namespace tolvek::os {

// What an open handle leads to (win32_statement_host.cpp).
FileKind kindOfHandle(HANDLE file);

// A handle of its own on the draft at `path` (UTF-8, as the alias gives
// it), made a moment before and empty; null when `path` is not the draft
// in hand or it was taken.
HANDLE takeDraft(const std::string& path);

// The statement at `path`, opened for reading a moment before, its file
// pointer on the first byte; null when `path` is not the statement held,
// it was taken, or its pointer cannot be set. `*diskFile` says whether it
// is a disk file whose identity the hold noted. The caller closes it.
HANDLE takeStatement(const std::string& path, bool* diskFile);

// The draft in hand, if any, marked for removal through its handle, which
// needs no sharing of anyone: it goes when its last handle closes, the
// process's at its end too; by name where the system cannot. For an ending,
// which holds the endings' lock (win32_endings.h).
void removeDraftInHand();

}  // namespace tolvek::os
