// SPDX-License-Identifier: MIT
// Win32 side of the statement mode's command line (statement_host.h): the
// wide command line split as the C run-time splits it, in UTF-8, and the
// wild arguments cmd leaves to the program expanded.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "system/statement_host.h"
#include "system/wide_text.h"
#include "system/win32/win32_path.h"

// The C run-time's own split of the wide command line (msvcrt, which every
// start loads already).
extern "C" {
struct TolvekStartInfo {
  int newMode;
};
int __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment, int expand,
                   TolvekStartInfo* start);
}
namespace tolvek::os {
namespace {

// The arguments as the C run-time's rules split the wide command line, by
// the run-time itself: shell32's CommandLineToArgvW would load user32 too,
// which makes Windows take the process for a windowed one and no longer
// tell its console handler of a logoff or a shutdown.
std::vector<std::wstring> wideArguments() {
  std::vector<std::wstring> arguments;
  int count = 0;
  wchar_t** all = nullptr;
  wchar_t** environment = nullptr;
  TolvekStartInfo start = {0};
  if (__wgetmainargs(&count, &all, &environment, 0, &start) == 0 && all != nullptr) {
    for (int i = 1; i < count; ++i) {
      arguments.emplace_back(all[i]);
    }
  }
  return arguments;
}
// Whether `name` matches `pattern` of * and ?, ignoring ASCII letter case:
// the long name, since the system also matches the short one (*.htm finds
// page.html through PAGE~1.HTM).
bool matches(const wchar_t* pattern, const wchar_t* name) {
  if (*pattern == L'\0') {
    return *name == L'\0';
  }
  if (*pattern == L'*') {
    for (const wchar_t* rest = name;; ++rest) {
      if (matches(pattern + 1, rest)) {
        return true;
      }
      if (*rest == L'\0') {
        return false;
      }
    }
  }
  if (*name == L'\0') {
    return false;
  }
  return (*pattern == L'?' || folded(*pattern) == folded(*name)) && matches(pattern + 1, name + 1);
}

std::size_t nameStart(const std::wstring& path) {
  const std::size_t at = path.find_last_of(L"\\/:");
  return at == std::wstring::npos ? 0 : at + 1;
}

// A wild argument replaced by what it matches, in byte order of the UTF-8
// names; left as it is when nothing does.
void expand(const std::wstring& argument, std::vector<std::string>* out) {
  const std::size_t start = nameStart(argument);
  const std::wstring pattern = argument.substr(start);
  if (pattern.find_first_of(L"*?") == std::wstring::npos) {
    out->push_back(utf8OfWide(argument));
    return;
  }
  const std::wstring folder = argument.substr(0, start);
  std::vector<std::string> found;
  WIN32_FIND_DATAW entry;
  const HANDLE search = ::FindFirstFileW(argument.c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L".." && matches(pattern.c_str(), name.c_str())) {
        found.push_back(utf8OfWide(folder + name));
      }
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
  }
  if (found.empty()) {
    out->push_back(utf8OfWide(argument));
    return;
  }
  std::sort(found.begin(), found.end());
  out->insert(out->end(), found.begin(), found.end());
}
}  // namespace

std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> arguments;
  for (const std::wstring& argument : wideArguments()) {
    expand(argument, &arguments);
  }
  return arguments;
}
}  // namespace tolvek::os
