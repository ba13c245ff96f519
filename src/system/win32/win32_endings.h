// SPDX-License-Identifier: MIT
// The lock between the statement mode's main thread and its endings
// (statement_host.h, watchInterrupt), which Windows brings as console
// control events on a thread of its own: the main thread takes it while it
// changes what is held for a statement, and from placeReport until
// letEndingsCome; an ending takes it before it removes the draft in hand,
// so that it waits while a report is put in place and never finds a handle
// half closed.
#pragma once

namespace tolvek::os {

// Takes the lock, unless placeReport holds it already: whether it was taken
// now, for unlockPlacement.
bool lockPlacement();
void unlockPlacement(bool taken);

// Takes the lock until letEndingsCome.
void holdEndings();

}  // namespace tolvek::os
