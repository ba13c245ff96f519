// SPDX-License-Identifier: MIT
// Where the bytes of texts live. A call line makes some forty short texts
// (slices, blanks, partial joins) and drops them again at once; taking each
// from the general heap cost about as much as the system calls of the line.
// Short texts therefore reuse blocks of their size class, kept on free
// lists and first cut from a static area; long ones go to the heap. This
// only places bytes: the room a text takes in the store is counted by the
// callers.
#pragma once

#include <cstdint>

namespace tolvek {

// Room for `length` bytes (1 to 32767). Never fails short of the heap.
std::uint8_t* takeTextBytes(std::int32_t length);

// How many bytes the block that takeTextBytes gives for `length` can hold.
std::int32_t textBytesRoom(std::int32_t length);

// Gives back what takeTextBytes gave for the same `length`.
void giveTextBytes(std::uint8_t* bytes, std::int32_t length);

// Gives back every block at once, as in a fresh process: the texts that
// still point at them must never be used or released again.
void resetTextBytes();

}  // namespace tolvek
