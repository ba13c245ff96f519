// SPDX-License-Identifier: MIT
// Text: a byte string of 0 to 32767 bytes with its length held explicitly,
// and the primitives the conversion rules are written in. All work on raw
// bytes: no code page, no case folding, no trimming. A primitive that cannot
// do its job ends the run through failRun with the caller's location number.
#pragma once

#include <cstdint>
#include <type_traits>

#include "failure/locations.h"

namespace tolvek {

inline constexpr std::int16_t maxTextLength = 32767;

// A value: every text owns its bytes (or points at constant program bytes,
// for literals), so changing one variable never changes another. Copying can
// fail (the store may be full), so it is spelled `assign(..., where)` rather
// than hidden in a copy constructor; moving hands the bytes over for free,
// and assigning over a text gives its old bytes back.
//
// A text has no destructor. A run inside the process ends by a longjmp over
// the frames that hold its texts (files/run_frame.h), which C++ defines only
// when every object it skips would have been destroyed trivially. So the
// code that makes a text gives its room back by release() where the text's
// scope ends, at the point a destructor would have; what a run's end leaves
// behind is given back wholesale by the next fresh start.
class Text {
 public:
  Text() = default;
  Text(Text&& other) noexcept;
  Text& operator=(Text&& other) noexcept;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  // Gives the text's room and bytes back and leaves it empty. Nothing for a
  // literal, a view or an empty text.
  void release();

  // A text over constant program bytes; takes no room in the store.
  template <std::size_t N>
  static Text literal(const char (&bytes)[N]) {
    return Text(reinterpret_cast<const std::uint8_t*>(bytes), static_cast<std::int16_t>(N - 1));
  }

  // A text over bytes of the caller's that stay in place and unchanged for
  // as long as the text lives, as a literal's do; takes no room in the store.
  static Text view(const std::uint8_t* bytes, std::int16_t length) { return Text(bytes, length); }

  std::int16_t length() const { return length_; }
  const std::uint8_t* bytes() const { return data_; }
  // The byte at 1-based `position`; the caller keeps it within 1..length().
  std::uint8_t at(std::int16_t position) const { return data_[position - 1]; }

 private:
  // Room for `length` bytes, not yet filled: 15 over 32767 bytes, 14 when
  // the store has no room.
  friend Text newText(std::int32_t length, Location where);
  friend Text makeText(const std::uint8_t* bytes, std::int32_t length, Location where);
  friend Text spaces(std::int16_t count, Location where);
  friend Text concat(const Text& left, const Text& right, Location where);
  friend Text concat(Text&& left, const Text& right, Location where);
  friend Text countedView(const std::uint8_t* bytes, std::int32_t length, Location where);
  Text(const std::uint8_t* constant, std::int16_t length);

  std::uint8_t* data_ = nullptr;
  std::int16_t length_ = 0;
  bool owned_ = false;    // the bytes are the store's, given back by release
  bool counted_ = false;  // the length is taken from the store (owned texts too)
};
static_assert(std::is_trivially_destructible_v<Text>,
              "a run's end may leave a frame holding texts");

// A new text holding a copy of `length` bytes (0 to 32767). Fails with 14
// when the store has no room, with 15 when the length exceeds 32767.
Text makeText(const std::uint8_t* bytes, std::int32_t length, Location where);

// A text over the caller's bytes that takes room in the store as a copy of
// them would, and fails as makeText does (15, then 14); release gives the
// room back. The caller keeps the bytes in place and unchanged until then:
// the line reader delivers each line this way, over its own work area.
Text countedView(const std::uint8_t* bytes, std::int32_t length, Location where);

// Assignment: `variable` holds a copy of `value` from now on. Fails with 14.
void assign(Text& variable, const Text& value, Location where);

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

// The same for a left part that is an intermediate result: its bytes are
// handed over and the right part appended in place when they have room, as a
// join built left to right drops each partial result at once.
Text concat(Text&& left, const Text& right, Location where);

// Same length and same byte at every position.
bool equals(const Text& a, const Text& b, Location where);

}  // namespace tolvek
