// SPDX-License-Identifier: MIT
// The Node.js form's ending signals. Node.js takes SIGINT, SIGTERM and the
// others in JavaScript, never in the converter's own handlers, so the
// statement mode tells it what those handlers would need: the draft in
// hand, which an ending removes, and the moments the endings must wait.
#pragma once

namespace tolvek::os::web {

// The draft in hand from now on (its path), or none ("").
void draftInHand(const char* path);

// Whether an ending waits (a report being put in place) from now on.
void endingsHeld(bool held);

}  // namespace tolvek::os::web
