// SPDX-License-Identifier: MIT
// Win32 side of the statement mode's interrupt and endings
// (statement_host.h): the console control handler and its lock.
#include "system/win32/win32_endings.h"

#include <windows.h>

#include <string>

#include "system/statement_host.h"
#include "system/win32/win32_report_place.h"

namespace tolvek::os {

namespace {

constexpr int statusInterrupted = 130;

volatile LONG interrupted = 0;
std::string endMessage;

SRWLOCK placeLock = SRWLOCK_INIT;
bool endingsHeld = false;  // placeReport holds the lock until letEndingsCome

// The first Ctrl+C is noted: the statement in hand is finished. A second
// one, Ctrl+Break, or the window closing, the user logging off or the
// system shutting down ends the process now, without the statement in
// hand's report; while a report is put in place, once the line that says
// so is written. Returning from the handler for the last three would let
// Windows end the process itself a moment later, with the draft left.
BOOL WINAPI endingCame(DWORD event) {
  if (event == CTRL_C_EVENT && ::InterlockedExchange(&interrupted, 1) == 0) {
    return TRUE;
  }
  ::AcquireSRWLockExclusive(&placeLock);
  removeDraftInHand();
  writeText(true, endMessage);
  // As _exit: no library's end runs, since the main thread may hold any of
  // their locks.
  ::TerminateProcess(::GetCurrentProcess(), statusInterrupted);
  return TRUE;
}

}  // namespace

bool lockPlacement() {
  if (endingsHeld) {
    return false;
  }
  ::AcquireSRWLockExclusive(&placeLock);
  return true;
}

void unlockPlacement(bool taken) {
  if (taken) {
    ::ReleaseSRWLockExclusive(&placeLock);
  }
}

void holdEndings() {
  ::AcquireSRWLockExclusive(&placeLock);
  endingsHeld = true;
}

void letEndingsCome() {
  if (endingsHeld) {
    endingsHeld = false;
    ::ReleaseSRWLockExclusive(&placeLock);
  }
}

void watchInterrupt(const std::string& message) {
  endMessage = message;
  static const bool watched = ::SetConsoleCtrlHandler(endingCame, TRUE) != 0;
  (void)watched;
}

bool interruptRequested() {
  return ::InterlockedCompareExchange(&interrupted, 0, 0) != 0;
}

int interruptedStatus() {
  // As on POSIX, not STATUS_CONTROL_C_EXIT (0xC000013A): that is a negative
  // errorlevel, which `if errorlevel 1` misses.
  return statusInterrupted;
}

}  // namespace tolvek::os
