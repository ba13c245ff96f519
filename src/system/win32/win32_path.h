// SPDX-License-Identifier: MIT
// A UTF-8 path of the statement mode as the wide-character calls take it:
// its UTF-16, and a path too long for the calls' plain form (MAX_PATH)
// made absolute with the \\?\ prefix, which lifts that limit, so that any
// path Windows allows can be named. And what a name leads to where the
// system does not say.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tolvek::os {

std::wstring widePath(const std::string& utf8);

// The same, always absolute (from the current folder): the form a rename
// by handle takes its new name in.
std::wstring absoluteWidePath(const std::string& utf8);

// What the last part of `path` is to the file open on `file`, opened by
// it, as the file's own name (GetFinalPathNameByHandleW) tells: that name,
// spelled as the file spells it or in another letter case; a short (8.3)
// name of it; another name (a link the system followed without saying
// so); or not told.
enum class OpenedName : std::uint8_t { own, ownInOtherCase, shortName, elsewhere, untold };
OpenedName nameOfOpened(HANDLE file, const std::wstring& path);

// Whether the host shows links as the files they lead to, with no reparse
// point (Wine shows a Unix symbolic link so).
bool linksHidden();

// Whether the file open on `file`, opened by `path`, has a name of its own
// other than the last part of `path` and its long form, on a host that
// hides links. Always false on Windows itself, which marks each link.
bool leadsElsewhere(HANDLE file, const std::wstring& path);

// `path` (UTF-8) names its file by the file's own name, spelled as it
// spells it: until another path is noted, longPathOf gives it as it is.
void noteOwnName(const std::string& path);

// `c` in upper case when it is an ASCII letter: names alike but for the
// case of those are one name to the system, in a search as in nameKey.
inline wchar_t folded(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace tolvek::os
