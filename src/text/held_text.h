// SPDX-License-Identifier: MIT
// A held text: a text a run keeps across lines, past the arena's rewinds,
// in a fixed buffer of the record that holds it. Only the settings scan's
// two names and the telephone label are kept so.
#pragma once

#include <cstdint>
#include <type_traits>

#include "text/text.h"

namespace tolvek {

template <std::int16_t Capacity>
struct HeldText {
  std::uint8_t bytes[Capacity] = {};
  std::int16_t length = 0;

  Text text() const { return Text::view(bytes, length); }
};
static_assert(std::is_trivially_destructible_v<HeldText<1>>);

// The copy into a holder of `capacity` bytes at `bytes`, its length in
// `length`. The store counts a held text's length, as it counts an open
// slot's bytes. The rule, as a copy that is made before the old one is
// dropped: the new length is taken (14 at `where` when there is no room,
// and the old text stays), then the old length is given back. A text longer
// than the holder fails with 15, as one over 32767 bytes does; the run's
// never are (a line has at most 255 bytes, the label 22).
void holdText(std::uint8_t* bytes, std::int16_t capacity, std::int16_t& length, const Text& value,
              Location where);

// Assignment: `holder` keeps a copy of `value` from now on.
template <std::int16_t Capacity>
void assign(HeldText<Capacity>& holder, const Text& value, Location where) {
  holdText(holder.bytes, Capacity, holder.length, value, where);
}

}  // namespace tolvek
