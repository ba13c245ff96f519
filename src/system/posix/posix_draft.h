// SPDX-License-Identifier: MIT
// The draft a statement's new report is written into while its report is
// held (posix_report_held.h): made under a name nobody can predict, or
// unnamed until it is put in place.
#pragma once

namespace tolvek::os {

// The draft, created exclusively and never through a link: 0, a failure
// code, or placeCollided when every fresh name was taken.
int makeDraft(bool replacing);

// An unnamed file in the held folder for a new report, made as a new
// report is (the umask, the folder's default ACL): 0, or -1 where the
// system or the file system has none.
int makeUnnamed();

// The unnamed file given `name` in the held folder: 0, or the errno (EEXIST
// where the name is taken). A link by the handle needs a right older kernels
// keep to the few; the process's own name for the handle needs none.
int nameUnnamed(const char* name);

// The unnamed file given a fresh draft's name in the folder, so that it can
// be renamed over a report: 0, placeCollided, or a failure code.
int nameTheUnnamedDraft();

}  // namespace tolvek::os
