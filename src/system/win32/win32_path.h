// SPDX-License-Identifier: MIT
// A UTF-8 path of the statement mode as the wide-character calls take it:
// its UTF-16, and a path too long for the calls' plain form (MAX_PATH)
// made absolute with the \\?\ prefix, which lifts that limit, so that any
// path Windows allows can be named. And the draft the statement mode's
// report is written into.
#pragma once

#include <string>

namespace tolvek::os {

std::wstring widePath(const std::string& utf8);

// Whether `path` (as widePath gives it) is the statement mode's draft in
// hand (statement_host.h, createDraft): a file of the run's own, which the report
// open takes as it is, though Wine shows a name with a leading dot hidden.
bool isDraftInHand(const std::wstring& path);

}  // namespace tolvek::os
