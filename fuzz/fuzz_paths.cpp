// SPDX-License-Identifier: MIT
// libFuzzer target: the path rules (system/path_names.h) with either host's
// separator, against a small model of them written here another way: a
// path read from its first byte on, a drive first, then parts between
// separators. The first input byte chooses the separator (bit 0 set:
// Windows, '\' and '/'; else POSIX, '/'); the bytes after it up to the
// first NUL are a path, those after that NUL a name. A broken rule aborts,
// so libFuzzer keeps the input as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/path_names.h"
#include "system/statement_host.h"

namespace tolvek {

namespace {

// The separator the rules under test see, chosen by each input.
char separator = '/';

}  // namespace

// The host service the rules take their separator from: this target stands
// in for every host's backend.
char os::pathSeparator() {
  return separator;
}

namespace fuzz {
namespace {

bool windows() {
  return separator == '\\';
}

bool separates(char c) {
  return c == '/' || (windows() && c == '\\');
}

std::string shown(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}

[[noreturn]] void finding(const std::string& rule, const std::string& path, const std::string& name,
                          const std::string& got, const std::string& expected) {
  std::fprintf(stderr,
               "tolvek_m path fuzz finding: %s, separator %c, path \"%s\", name \"%s\": "
               "\"%s\", the model says \"%s\"\n",
               rule.c_str(), separator, shown(path).c_str(), shown(name).c_str(),
               shown(got).c_str(), shown(expected).c_str());
  std::abort();
}

// A path as the model reads it: the folder part, which leads to the last
// part and ends with its separator (or is a bare drive), and that part.
struct Parts {
  std::string folder;  // empty: the path has none
  std::string last;
};

Parts partsOf(const std::string& path) {
  Parts parts;
  std::size_t at = 0;
  // A drive on Windows is a letter and a colon, or any other byte that does
  // not begin at a root; it is its drive's current folder.
  if (windows() && path.size() >= 2 && path[1] == ':' && !separates(path[0])) {
    parts.folder = path.substr(0, 2);
    at = 2;
  }
  for (; at < path.size(); ++at) {
    if (separates(path[at])) {
      parts.folder += parts.last;
      parts.folder += path[at];
      parts.last.clear();
    } else {
      parts.last += path[at];
    }
  }
  return parts;
}

// How a name follows `folder`: a folder whose last part is empty (it ends
// at a separator, is a bare drive, or is the empty current folder) takes
// it as it is; any other takes this host's separator first.
std::string folderSpelling(const std::string& folder) {
  return partsOf(folder).last.empty() ? folder : folder + (windows() ? '\\' : '/');
}

char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool sameLetters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowered(a[i]) != lowered(b[i])) {
      return false;
    }
  }
  return true;
}

std::string yesNo(bool value) {
  return value ? "true" : "false";
}

void checkRules(const std::string& path, const std::string& name) {
  const Parts parts = partsOf(path);
  const auto expect = [&](const char* rule, const std::string& got, const std::string& expected) {
    if (got != expected) {
      finding(rule, path, name, got, expected);
    }
  };
  expect("nameStart", std::to_string(os::nameStart(path)), std::to_string(parts.folder.size()));
  expect("baseName", os::baseName(path), parts.last);
  expect("folderOf", os::folderOf(path), parts.folder.empty() ? "." : parts.folder);
  const std::string joined = os::joined(path, name);
  expect("joined", joined, folderSpelling(path) + name);
  // A path with a folder is that folder and its last part again; a name of
  // one part joined to a folder is the last part of the result, in it.
  if (!parts.folder.empty()) {
    expect("joined of folderOf and baseName", os::joined(os::folderOf(path), os::baseName(path)),
           path);
  }
  if (!folderSpelling(path).empty() && partsOf(joined).last == name) {
    expect("baseName of joined", os::baseName(joined), name);
    expect("folderOf of joined", os::folderOf(joined), folderSpelling(path));
  }
  expect("sameIgnoringAsciiCase", yesNo(os::sameIgnoringAsciiCase(path, name)),
         yesNo(sameLetters(path, name)));
  const bool endsWith =
      name.size() <= path.size() && sameLetters(path.substr(path.size() - name.size()), name);
  expect("endsWithIgnoringAsciiCase", yesNo(os::endsWithIgnoringAsciiCase(path, name)),
         yesNo(endsWith));
}

}  // namespace
}  // namespace fuzz
}  // namespace tolvek

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  tolvek::separator = (data[0] & 1) != 0 ? '\\' : '/';
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = rest.find('\0');
  const std::string path = rest.substr(0, nul);
  const std::string name = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  tolvek::fuzz::checkRules(path, name);
  return 0;
}
