// SPDX-License-Identifier: MIT
// The names of the statement mode's drafts (win32_report_place.cpp).
#pragma once

#include <string>

namespace tolvek::os {

// A name for a draft that nobody can predict: a shared folder's other users
// cannot lay a file or a link in its way beforehand.
std::string freshDraftName();

}  // namespace tolvek::os
