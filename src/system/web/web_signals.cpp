// SPDX-License-Identifier: MIT
#include "system/web/web_signals.h"

#include <emscripten.h>

// Each hands its facts to Module.tolvekEndings, which web/node_env.js sets
// in the worker thread of tolvek_m.js; the page and the contract tests have
// none. Paths and the message go as bytes, as the converter has them.
// clang-format off
EM_JS(void, tolvekWatchEndings, (const char* message, int length), {
  if (Module['tolvekEndings']) {
    Module['tolvekEndings'].watch(HEAPU8.slice(message, message + length));
  }
});

EM_JS(int, tolvekInterruptNoted, (), {
  return Module['tolvekEndings'] && Module['tolvekEndings'].interrupted() ? 1 : 0;
});

// The folder's path is the one Emscripten itself joins a name to when the
// draft is created through the folder's descriptor (openat).
EM_JS(void, tolvekDraftInFolder, (int folderFd, const char* name), {
  if (Module['tolvekEndings']) {
    const folder = FS.getStream(folderFd);
    Module['tolvekEndings'].draft(
        folder ? Buffer.from(PATH.join2(folder.path, UTF8ToString(name))) : new Uint8Array(0));
  }
});

EM_JS(void, tolvekDraftInHand, (const char* path, int length), {
  if (Module['tolvekEndings']) {
    Module['tolvekEndings'].draft(HEAPU8.slice(path, path + length));
  }
});

EM_JS(void, tolvekEndingsHeld, (int held), {
  if (Module['tolvekEndings']) {
    Module['tolvekEndings'].held(held !== 0);
  }
});
// clang-format on

namespace tolvek::os::web {

void watchEndings(const std::string& message) {
  tolvekWatchEndings(message.data(), static_cast<int>(message.size()));
}

bool interruptNoted() {
  return tolvekInterruptNoted() != 0;
}

void draftInFolder(int folderFd, const char* name) {
  tolvekDraftInFolder(folderFd, name);
}

void draftInHand(const char* path) {
  tolvekDraftInHand(path, static_cast<int>(std::string(path).size()));
}

void endingsHeld(bool held) {
  tolvekEndingsHeld(held ? 1 : 0);
}

}  // namespace tolvek::os::web
