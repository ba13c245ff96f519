// SPDX-License-Identifier: MIT
// Text: a byte string of 0 to 32767 bytes with its length held explicitly,
// and the primitives the conversion rules are written in. All work on raw
// bytes: no code page, no case folding, no trimming. A primitive that cannot
// do its job ends the run through failRun with the caller's location number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "failure/locations.h"

namespace tolvek {

inline constexpr std::int16_t maxTextLength = 32767;

// A view: a text is the address and length of bytes that stay in place and
// unchanged for as long as the text is used. A primitive's result lies at
// the arena's top (text/store.h); the run sequence rewinds the arena after
// each line, so a text made during a line's step is gone with that step.
// What a run keeps across lines it copies into a held text
// (text/held_text.h). Copying a text copies the view, never the bytes.
//
// A text has no destructor, nor needs one: a run inside the process ends
// by a longjmp over the frames that hold its texts (control/run_frame.h),
// which C++ defines only when every object it skips would have been
// destroyed trivially. The next fresh start rewinds the arena to 0.
class Text {
 public:
  Text() = default;

  // A text over constant program bytes; takes no room in the store.
  template <std::size_t N>
  static Text literal(const char (&bytes)[N]) {
    return Text(reinterpret_cast<const std::uint8_t*>(bytes), static_cast<std::int16_t>(N - 1));
  }

  // A text over bytes of the caller's that stay in place and unchanged for
  // as long as the text is used, as a literal's do; takes no room itself.
  static Text view(const std::uint8_t* bytes, std::int16_t length) { return Text(bytes, length); }

  std::int16_t length() const { return length_; }
  const std::uint8_t* bytes() const { return data_; }
  // The byte at 1-based `position`; the caller keeps it within 1..length().
  std::uint8_t at(std::int16_t position) const { return data_[position - 1]; }

 private:
  Text(const std::uint8_t* bytes, std::int16_t length) : data_(bytes), length_(length) {}

  const std::uint8_t* data_ = nullptr;
  std::int16_t length_ = 0;
};
static_assert(std::is_trivially_destructible_v<Text>,
              "a run's end may leave a frame holding texts");
static_assert(std::is_trivially_copyable_v<Text>);

// A new text holding a copy of `length` bytes (0 to 32767), at the arena's
// top. Fails with 15 when the length exceeds 32767, then with 14 when the
// store has no room. An empty text takes nothing.
Text makeText(const std::uint8_t* bytes, std::int32_t length, Location where);

// The 1-based position of the first occurrence of `pattern` in `subject`;
// 0 when it does not occur. An empty subject gives 0, an empty pattern in a
// non-empty subject gives 1. Never fails; the location keeps call sites uniform.
std::int16_t find(const Text& subject, const Text& pattern, Location where);

// Up to `length` bytes of `text` from 1-based `start`, clipped at the end.
// A negative length or a start below 1 fails with 5.
Text slice(const Text& text, std::int16_t start, std::int16_t length, Location where);

// The first min(length, count) bytes of `text`. A negative count fails with 5.
Text leftPart(const Text& text, std::int16_t count, Location where);

// `count` blanks. A negative count fails with 5.
Text spaces(std::int16_t count, Location where);

// `left` then `right`. A result over 32767 bytes fails with 15.
Text concat(const Text& left, const Text& right, Location where);

// Same length and same byte at every position.
bool equals(const Text& a, const Text& b, Location where);

}  // namespace tolvek
