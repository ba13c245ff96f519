// SPDX-License-Identifier: MIT
// The checks made once as the process starts, before the console is touched
// or any file opened: a system too old, or too little memory, refuses the
// run with a message on standard output and exit status 1.
#pragma once

#include <cstdint>

namespace tolvek {

// Memory the converter asks for at start: the store and the line work area
// with room to spare for the rest of its data.
inline constexpr std::int32_t startMemoryBytes = 256 * 1024;

// The refusal's message (not zero-terminated, `*length` bytes) when the
// system cannot run the converter, else nullptr. Asks the system each time.
const char* startRefusal(int* length);

// Returns, or writes the refusal and ends the process.
void startChecks();

}  // namespace tolvek
