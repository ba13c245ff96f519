// SPDX-License-Identifier: MIT
// UTF-16 names (Windows) as the bytes the rest of the program carries, and
// back: UTF-8, with an unpaired surrogate, which Windows allows in a name,
// written as the three bytes UTF-8 would give it (the form called WTF-8), so
// that every name comes back exactly as it was.
#pragma once

#include <string>

namespace tolvek {

std::string utf8OfWide(const std::wstring& wide);

// Invalid bytes become U+FFFD.
std::wstring wideOfUtf8(const std::string& utf8);

}  // namespace tolvek
