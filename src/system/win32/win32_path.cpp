// SPDX-License-Identifier: MIT
// Win32 side of the statement mode's names (win32_path.h, statement_host.h):
// a UTF-8 path as the wide-character calls take it, a file's long name and
// the case a name is compared in.
#include "system/win32/win32_path.h"

#include <algorithm>

#include "system/reserved_names.h"
#include "system/statement_host.h"
#include "system/wide_text.h"

namespace tolvek::os {

namespace {

// What a call that fills a buffer of `room` characters gives, in `*text`:
// asked once with room for the usual answer, and again only when it needs
// more. Under Wine a path's long name costs a look at each of its folders,
// so an ask for the size alone doubles that. False when the call fails.
template <typename Fill>
bool filledByCall(std::wstring* text, std::size_t room, Fill fill) {
  for (int ask = 0; ask < 2; ++ask) {
    text->assign(room, L'\0');
    const DWORD length = fill(text->data(), static_cast<DWORD>(room));
    if (length == 0) {
      return false;
    }
    if (length < room) {
      text->resize(length);
      return true;
    }
    room = length;  // the room it needs, its terminating zero included
  }
  return false;
}

// The full path of `wide`, with the \\?\ prefix when it is longer than the
// calls' plain form takes; `wide` itself when the system cannot tell it.
std::wstring fullPathOf(const std::wstring& wide) {
  if (wide.rfind(L"\\\\?\\", 0) == 0) {
    return wide;
  }
  std::wstring full;
  if (!filledByCall(&full, wide.size() + MAX_PATH, [&](wchar_t* into, DWORD room) {
        return ::GetFullPathNameW(wide.c_str(), room, into, nullptr);
      })) {
    return wide;
  }
  if (full.size() < MAX_PATH - 1) {
    return full;
  }
  if (full.rfind(L"\\\\", 0) == 0) {
    return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
  }
  return L"\\\\?\\" + full;
}

}  // namespace

std::wstring widePath(const std::string& utf8) {
  const std::wstring wide = wideOfUtf8(utf8);
  // Room for a file name the converter's open adds nothing to; the calls'
  // plain form stops at MAX_PATH characters with the terminating zero.
  if (wide.size() < MAX_PATH - 1) {
    return wide;
  }
  return fullPathOf(wide);
}

std::wstring absoluteWidePath(const std::string& utf8) {
  return fullPathOf(wideOfUtf8(utf8));
}

bool linksHidden() {
  static const bool hidden = [] {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return hidden;
}

OpenedName nameOfOpened(HANDLE file, const std::wstring& path) {
  // The name the file has, without its volume: only its last part counts
  // (a folder on the way may be a link).
  std::wstring own(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(file, own.data(), static_cast<DWORD>(own.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_NONE);
  if (length >= own.size()) {
    own.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(file, own.data(), static_cast<DWORD>(own.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_NONE);
  }
  if (length == 0 || length >= own.size()) {
    return OpenedName::untold;
  }
  own.resize(length);
  const auto lastPart = [](const std::wstring& name) {
    const std::size_t at = name.find_last_of(L"\\/:");
    return at == std::wstring::npos ? name : name.substr(at + 1);
  };
  const std::wstring ownPart = lastPart(own);
  const std::wstring given = lastPart(path);
  if (ownPart == given) {
    return OpenedName::own;
  }
  const std::string ownName = nameKey(utf8OfWide(ownPart));
  if (ownName == nameKey(utf8OfWide(given))) {
    return OpenedName::ownInOtherCase;
  }
  // A short (8.3) name of the file itself.
  std::wstring full;
  if (!filledByCall(&full, path.size() + MAX_PATH, [&](wchar_t* into, DWORD room) {
        return ::GetLongPathNameW(path.c_str(), into, room);
      })) {
    return OpenedName::elsewhere;
  }
  return nameKey(utf8OfWide(lastPart(full))) == ownName ? OpenedName::shortName
                                                        : OpenedName::elsewhere;
}

bool leadsElsewhere(HANDLE file, const std::wstring& path) {
  // Windows marks every link with a reparse point, which the callers look
  // at; only a host that shows links as the files they lead to is asked for
  // the file's own name (under Wine each ask reads every folder on the
  // path).
  return linksHidden() && nameOfOpened(file, path) == OpenedName::elsewhere;
}

namespace {

// The path the last look found named by its file's own name, spelled as
// the file spells it: its long form is itself, with nothing to ask.
std::string ownNamed;

}  // namespace

void noteOwnName(const std::string& path) {
  ownNamed = path;
}

std::string longPathOf(const std::string& path) {
  const std::wstring wide = widePath(path);
  // A name the system keeps for a device names no file: the converter's own
  // open judges it.
  if (namesReservedDevice(wide.c_str()) || path == ownNamed) {
    return path;
  }
  std::wstring full;
  if (!filledByCall(&full, wide.size() + MAX_PATH, [&](wchar_t* into, DWORD room) {
        return ::GetLongPathNameW(wide.c_str(), into, room);
      })) {
    return path;
  }
  // Only the last component is taken: the folder stays as the user gave it
  // (a long path keeps its \\?\ form out of the outcome lines).
  const std::size_t at = full.find_last_of(L"\\/:");
  const std::wstring name = at == std::wstring::npos ? full : full.substr(at + 1);
  const std::size_t start = path.find_last_of("\\/:");
  return (start == std::string::npos ? std::string() : path.substr(0, start + 1)) +
         utf8OfWide(name);
}
std::string nameKey(const std::string& path) {
  std::wstring wide = wideOfUtf8(path);
  for (wchar_t& c : wide) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  // ASCII letters alone need no table: the invariant locale's upper case
  // of the others is the system's to say.
  if (std::all_of(wide.begin(), wide.end(), [](wchar_t c) { return c < 0x80; })) {
    std::transform(wide.begin(), wide.end(), wide.begin(), folded);
  } else {
    std::wstring upper(wide.size(), L'\0');
    if (::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.c_str(),
                       static_cast<int>(wide.size()), upper.data(),
                       static_cast<int>(upper.size())) == static_cast<int>(wide.size())) {
      wide = upper;
    }
  }
  return utf8OfWide(wide);
}
}  // namespace tolvek::os
