// SPDX-License-Identifier: MIT
#include "text/text.h"

#include <cstring>
#include <utility>

#include "failure/fail_run.h"
#include "text/store.h"
#include "text/text_bytes.h"

namespace tolvek {

Text::Text(const std::uint8_t* constant, std::int16_t length)
    : data_(const_cast<std::uint8_t*>(constant)), length_(length) {}

Text::Text(Text&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      owned_(std::exchange(other.owned_, false)),
      counted_(std::exchange(other.counted_, false)) {}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
    owned_ = std::exchange(other.owned_, false);
    counted_ = std::exchange(other.counted_, false);
  }
  return *this;
}

void Text::release() {
  if (counted_) {
    storeGive(length_);
  }
  if (owned_) {
    giveTextBytes(data_, length_);
  }
  data_ = nullptr;
  length_ = 0;
  owned_ = false;
  counted_ = false;
}

namespace {

// The checks and the take of every new text, in their order: 15 over 32767
// bytes, 14 when the store has no room. False for an empty text, which
// takes nothing.
bool takeRoomFor(std::int32_t length, Location where) {
  if (length > maxTextLength) {
    failRun(failure::textTooLong, where);
  }
  if (length == 0) {
    return false;
  }
  storeTake(length, where);
  return true;
}

}  // namespace

Text newText(std::int32_t length, Location where) {
  Text result;
  if (!takeRoomFor(length, where)) {
    return result;
  }
  result.data_ = takeTextBytes(length);
  result.length_ = static_cast<std::int16_t>(length);
  result.owned_ = true;
  result.counted_ = true;
  return result;
}

Text countedView(const std::uint8_t* bytes, std::int32_t length, Location where) {
  Text result;
  if (!takeRoomFor(length, where)) {
    return result;
  }
  result.data_ = const_cast<std::uint8_t*>(bytes);
  result.length_ = static_cast<std::int16_t>(length);
  result.counted_ = true;
  return result;
}

Text makeText(const std::uint8_t* bytes, std::int32_t length, Location where) {
  Text result = newText(length, where);
  if (length > 0) {
    std::memcpy(result.data_, bytes, static_cast<std::size_t>(length));
  }
  return result;
}

void assign(Text& variable, const Text& value, Location where) {
  // Copy first: a failed copy must leave the variable's old text alone,
  // and assigning a text to itself must keep it.
  Text copy = makeText(value.bytes(), value.length(), where);
  variable = std::move(copy);
}

std::int16_t find(const Text& subject, const Text& pattern, Location) {
  const std::int32_t s = subject.length();
  const std::int32_t p = pattern.length();
  if (s == 0) {
    return 0;
  }
  if (p == 0) {
    return 1;
  }
  if (p > s) {
    return 0;
  }
  // Candidates in increasing order, each found by its first byte: most lines
  // hold no marker's first byte at all, and memchr passes over them quickly.
  const std::uint8_t* hay = subject.bytes();
  const std::uint8_t* needle = pattern.bytes();
  const std::uint8_t* lastStart = hay + (s - p);
  for (const std::uint8_t* at = hay; at <= lastStart; ++at) {
    at = static_cast<const std::uint8_t*>(
        std::memchr(at, needle[0], static_cast<std::size_t>(lastStart - at + 1)));
    if (at == nullptr) {
      return 0;
    }
    if (std::memcmp(at + 1, needle + 1, static_cast<std::size_t>(p - 1)) == 0) {
      return static_cast<std::int16_t>(at - hay + 1);
    }
  }
  return 0;
}

Text slice(const Text& text, std::int16_t start, std::int16_t length, Location where) {
  if (length < 0 || start < 1) {
    failRun(failure::badArgument, where);
  }
  std::int32_t available = std::int32_t{text.length()} - (start - 1);
  if (available < 0) {
    available = 0;
  }
  const std::int32_t count = available < length ? available : length;
  return makeText(count == 0 ? nullptr : text.bytes() + (start - 1), count, where);
}

Text leftPart(const Text& text, std::int16_t count, Location where) {
  if (count < 0) {
    failRun(failure::badArgument, where);
  }
  const std::int32_t taken = text.length() < count ? text.length() : count;
  return makeText(text.bytes(), taken, where);
}

Text spaces(std::int16_t count, Location where) {
  if (count < 0) {
    failRun(failure::badArgument, where);
  }
  // Filled in place: a table of 32767 blanks to copy from would cost a fill
  // of 32 KiB the first time and the memory for it in every run.
  Text result = newText(count, where);
  if (count > 0) {
    std::memset(result.data_, ' ', static_cast<std::size_t>(count));
  }
  return result;
}

Text concat(const Text& left, const Text& right, Location where) {
  Text result = newText(std::int32_t{left.length()} + right.length(), where);
  if (left.length() > 0) {
    std::memcpy(result.data_, left.bytes(), static_cast<std::size_t>(left.length()));
  }
  if (right.length() > 0) {
    std::memcpy(result.data_ + left.length(), right.bytes(),
                static_cast<std::size_t>(right.length()));
  }
  return result;
}

Text concat(Text&& left, const Text& right, Location where) {
  const std::int32_t total = std::int32_t{left.length()} + right.length();
  if (total > maxTextLength) {
    failRun(failure::textTooLong, where);
  }
  if (!left.owned_ || &left == &right || textBytesRoom(left.length_) < total) {
    return concat(static_cast<const Text&>(left), right, where);
  }
  storeTake(right.length(), where);
  if (right.length() > 0) {
    std::memcpy(left.data_ + left.length_, right.bytes(), static_cast<std::size_t>(right.length()));
  }
  left.length_ = static_cast<std::int16_t>(total);
  return std::move(left);
}

bool equals(const Text& a, const Text& b, Location) {
  if (a.length() != b.length()) {
    return false;
  }
  return a.length() == 0 ||
         std::memcmp(a.bytes(), b.bytes(), static_cast<std::size_t>(a.length())) == 0;
}

}  // namespace tolvek
