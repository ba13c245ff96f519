// SPDX-License-Identifier: MIT
// A UTF-8 path of the statement mode as the wide-character calls take it:
// its UTF-16, and a path too long for the calls' plain form (MAX_PATH)
// made absolute with the \\?\ prefix, which lifts that limit, so that any
// path Windows allows can be named.
#pragma once

#include <string>

namespace tolvek::os {

std::wstring widePath(const std::string& utf8);

}  // namespace tolvek::os
