// SPDX-License-Identifier: MIT
// Names that stand for paths during a run inside the process. The statement
// mode hands the converter the names of its private run ("statement.htm",
// "report.txt", raised by the file-name rule as every name is) and the
// backends open the real statement and report in their place, as spelled,
// whatever their letters, length or characters: the rule itself and the
// converter never see those paths. The paths are bytes on POSIX and UTF-8
// (WTF-8 for names with unpaired surrogates) on Windows. Without aliases, as
// in a run from the settings file, every name is what the rule made it.
#pragma once

#include <string>

namespace tolvek::os {

struct FileAlias {
  std::string name;  // as the file-name rule hands it to the backend
  std::string path;
};

// From now on the backends open aliases[i].path for aliases[i].name;
// count 0 drops every alias.
void setFileAliases(const FileAlias* aliases, int count);

// The path an alias gives `name`, or nullptr when none does.
const char* aliasedPath(const char* name);

}  // namespace tolvek::os
