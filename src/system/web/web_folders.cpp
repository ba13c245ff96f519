// SPDX-License-Identifier: MIT
#include "system/web/web_folders.h"

#include <emscripten.h>

#include <cstdint>

// The listing as one run of bytes, kept until it is taken: each name is a
// kind byte (1 a UTF-8 name, 2 another), its bytes and a 0, which no name
// holds. Its length; -1 where the file system is not Node's raw one, -2
// when the folder cannot be listed.
// clang-format off
EM_JS(int, tolvekListFolder, (const char* path, int length), {
  if (typeof NODERAWFS === 'undefined') {
    return -1;
  }
  let names;
  try {
    names = require('fs').readdirSync(Buffer.from(HEAPU8.slice(path, path + length)),
                                      {encoding: 'buffer'});
  } catch (e) {
    return -2;
  }
  const parts = [];
  for (const name of names) {
    const utf8 = Buffer.from(name.toString('utf8'), 'utf8').equals(name);
    parts.push(Buffer.from([utf8 ? 1 : 2]), name, Buffer.from([0]));
  }
  Module['tolvekListing'] = Buffer.concat(parts);
  return Module['tolvekListing'].length;
});

EM_JS(void, tolvekTakeListing, (std::uint8_t* into), {
  HEAPU8.set(Module['tolvekListing'], into);
  Module['tolvekListing'] = undefined;
});
// clang-format on

namespace tolvek::os::web {

Listing listFolder(const std::string& path, std::vector<std::string>* names,
                   std::vector<std::string>* unopenable) {
  const int length = tolvekListFolder(path.data(), static_cast<int>(path.size()));
  if (length == -1) {
    return Listing::notNode;
  }
  if (length < 0) {
    return Listing::unreadable;
  }
  std::vector<std::uint8_t> listing(static_cast<std::size_t>(length));
  tolvekTakeListing(listing.data());
  for (std::size_t at = 0; at < listing.size();) {
    const std::uint8_t kind = listing[at++];
    std::string name;
    while (at < listing.size() && listing[at] != 0) {
      name += static_cast<char>(listing[at++]);
    }
    ++at;
    if (kind == 1) {
      names->push_back(name);
    } else if (unopenable != nullptr) {
      unopenable->push_back(name);
    }
  }
  return Listing::whole;
}

}  // namespace tolvek::os::web
