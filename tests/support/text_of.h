// SPDX-License-Identifier: MIT
// Texts from test strings and back, for the unit tests that build texts of
// their own: made through the store, at the test's own location, and held
// by a scope that gives them back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "support/failure_testing.h"
#include "text/text.h"

namespace tolvek {

// The location the tests' own calls pass.
inline constexpr Location here = testSite;

// A text a test holds until the end of its scope, which gives the text's
// room back. The converter's texts have no destructor, since a run's end may
// jump over the frames that hold them; a test never ends that way, and
// holds its own texts through this.
class HeldText {
 public:
  HeldText() = default;
  HeldText(Text&& text) : text_(std::move(text)) {}  // NOLINT: holds a primitive's result
  HeldText(HeldText&& other) noexcept : text_(std::move(other.text_)) {}
  HeldText& operator=(HeldText&& other) noexcept {
    text_ = std::move(other.text_);
    return *this;
  }
  ~HeldText() { text_.release(); }
  HeldText& operator=(Text&& text) {
    text_ = std::move(text);
    return *this;
  }

  operator const Text&() const { return text_; }  // NOLINT: passed where a text is
  Text& text() { return text_; }
  std::int16_t length() const { return text_.length(); }
  const std::uint8_t* bytes() const { return text_.bytes(); }
  std::uint8_t at(std::int16_t position) const { return text_.at(position); }

 private:
  Text text_;
};

// A text holding `bytes`, taken from the store like any other.
inline HeldText textOf(const std::string& bytes) {
  return makeText(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                  static_cast<std::int32_t>(bytes.size()), here);
}

// A text's bytes as a string.
inline std::string bytesOf(const Text& text) {
  return std::string(reinterpret_cast<const char*>(text.bytes()),
                     static_cast<std::size_t>(text.length()));
}

// The bytes of a text nobody holds (a primitive's result), given back.
inline std::string bytesOf(Text&& text) {
  std::string bytes = bytesOf(static_cast<const Text&>(text));
  text.release();
  return bytes;
}

}  // namespace tolvek
