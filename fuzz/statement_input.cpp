// SPDX-License-Identifier: MIT
#include "statement_input.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace tolvek::fuzz {
namespace {

// Top-level names and those of the subfolder never share a base name, so
// that "d.htm: done" from a listing of sub/ is not taken for a top-level
// statement.
const char* const fileNames[] = {
    "a.htm",
    "A.HTM",
    "a.HTM",
    "b.htm",
    "B.Htm",
    "c.htm",
    "a.txt",
    "A.txt",
    "b.txt",
    "A.TXT",
    "tolvek_m.ini",
    "TOLVEK_M.INI",
    "e.html",
    "sub/d.htm",
    "sub/D.HTM",
    "sub/d.txt",
    "sub/D.txt",
    "sub/tolvek_m.ini",
    "sub/Tolvek_M.ini",
};

// New spellings go at the end, so that the kept inputs keep their meaning.
const std::vector<std::string>& argumentSpellings() {
  // Over NAME_MAX (255) in one part, over PATH_MAX (4,096) in all.
  static const std::string longPart = std::string(300, 'x') + ".htm";
  static const std::string longWay = [] {
    std::string way = "sub";
    while (way.size() < 4200) {
      way += "/.";
    }
    return way;
  }();
  static const std::vector<std::string> spellings = {
      "--",
      ".",
      "sub",
      "sub/",
      "./sub",
      "a.htm",
      "A.HTM",
      "a.HTM",
      "b.htm",
      "B.Htm",
      "c.htm",
      "./a.htm",
      "sub/d.htm",
      "sub/D.HTM",
      "./sub/d.htm",
      "missing.htm",
      "a.txt",
      "e.html",
      "-q",
      "a.htm",
      "sub//d.htm",
      "--help",
      "--version",
      "",
      "..",
      std::string("../") + scratchName,
      std::string("../") + scratchName + "/a.htm",
      "sub/..",
      "sub/../B.Htm",
      "sub/./",
      "sub///",
      "a.htm/",
      absoluteMark,
      std::string(absoluteMark) + "/",
      std::string(absoluteMark) + "/a.htm",
      std::string(absoluteMark) + "//sub/d.htm",
      std::string(absoluteMark) + "/sub/../c.htm",
      longPart,
      // The longest a name may be, and missing.
      std::string(251, 'y') + ".htm",
      longWay + "/d.htm",
      longWay,
      "-",
  };
  return spellings;
}

// A link's target as its folder sees `name`.
std::string targetFrom(const std::string& linkName, const std::string& name) {
  const bool linkInSub = linkName.rfind("sub/", 0) == 0;
  const bool nameInSub = name.rfind("sub/", 0) == 0;
  if (linkInSub == nameInSub) {
    return nameInSub ? name.substr(4) : name;
  }
  return linkInSub ? "../" + name : name;
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more() const { return at < size; }
  std::uint8_t next() { return at < size ? data[at++] : 0; }
};

}  // namespace

StatementInput readStatementInput(const std::uint8_t* data, std::size_t size) {
  StatementInput input;
  Reader in{data, size};
  const std::uint8_t first = in.next();
  const int count = 1 + first % 6;
  input.displaySet = first / 6 % static_cast<int>(std::size(displaySets));
  for (int i = 0; i < count && in.more(); ++i) {
    FileToMake file;
    file.name = fileNames[in.next() % std::size(fileNames)];
    const std::uint8_t kind = in.next() % 6;
    file.kind = static_cast<FileKind>(kind);
    if (file.kind == FileKind::regular || file.kind == FileKind::readOnly) {
      std::size_t length = static_cast<std::size_t>(in.next()) << 8;
      length |= in.next();
      length = std::min(length, size - in.at);
      file.bytes.assign(reinterpret_cast<const char*>(data + in.at), length);
      in.at += length;
    } else if (file.kind == FileKind::link) {
      file.target = targetFrom(file.name, fileNames[in.next() % std::size(fileNames)]);
    } else if (file.kind == FileKind::loop) {
      file.target = targetFrom(file.name, file.name);
    } else if (file.kind == FileKind::dangling) {
      file.target = "nothing.htm";
    }
    const bool taken = std::any_of(input.files.begin(), input.files.end(),
                                   [&](const FileToMake& made) { return made.name == file.name; });
    if (!taken) {
      input.files.push_back(file);
    }
  }
  while (in.more() && input.arguments.size() < 8) {
    input.arguments.push_back(argumentSpellings()[in.next() % argumentSpellings().size()]);
  }
  if (input.arguments.empty()) {
    input.arguments.push_back(".");
  }
  return input;
}

std::string spelledIn(const std::string& argument, const std::string& scratchPath) {
  const std::string mark = absoluteMark;
  return argument.compare(0, mark.size(), mark) == 0 ? scratchPath + argument.substr(mark.size())
                                                     : argument;
}

}  // namespace tolvek::fuzz
