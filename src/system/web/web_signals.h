// SPDX-License-Identifier: MIT
// The Node.js form's ending signals. Node.js takes SIGINT, SIGTERM and the
// others in JavaScript, never in the converter's own handlers, and runs its
// listeners only while its event loop is free: tolvek_m.js converts in a
// worker thread (web/node_env.js), and its main thread ends the run. The
// statement mode tells that thread, through memory both share, what the
// converter's own handlers would need: the end message, the draft in hand,
// which an ending removes, and the moments the endings must wait. In the
// page, where there are no process signals, each of these does nothing.
#pragma once

#include <string>

namespace tolvek::os::web {

// From now on the ending signals and the interrupt are taken (not before:
// until then Node.js's own actions stand, as the native program's default
// ones do); an ending writes `message` to standard error.
void watchEndings(const std::string& message);

// Whether an interrupt (the first SIGINT) was noted.
bool interruptNoted();

// The draft in hand from now on: `name` in the folder open as `folderFd`,
// told before the draft is created, so that an ending between its creation
// and its path never leaves it behind.
void draftInFolder(int folderFd, const char* name);

// The draft in hand from now on (its path), or none ("").
void draftInHand(const char* path);

// Whether an ending waits (a report being put in place) from now on. An
// ending that came meanwhile ends the run as the wait ends: the thread
// converting goes no further.
void endingsHeld(bool held);

}  // namespace tolvek::os::web
