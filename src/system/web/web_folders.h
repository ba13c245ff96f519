// SPDX-License-Identifier: MIT
// Folder listings on Node's raw file system (tolvek_m.js). Node.js passes
// names to and from the program as UTF-8 text, so a name that is not
// UTF-8 cannot be opened by it, and Emscripten's own readdir may give an
// empty listing for the whole folder when one name is not. Node's listing
// of the raw bytes tells every name.
#pragma once

#include <string>
#include <vector>

namespace tolvek::os::web {

enum class Listing {
  notNode,     // the file system is the page's own, in memory: readdir lists it
  whole,       // every name is in `names` or `unopenable`
  unreadable,  // the folder cannot be listed
};

// The folder's entries but "." and "..": the UTF-8 names in `names`, the
// bytes of the others in `unopenable` (when it is not null).
Listing listFolder(const std::string& path, std::vector<std::string>* names,
                   std::vector<std::string>* unopenable);

}  // namespace tolvek::os::web
