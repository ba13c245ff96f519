// SPDX-License-Identifier: MIT
#include "text/text.h"

#include <cstring>

#include "failure/fail_run.h"
#include "text/store.h"

namespace tolvek {

namespace {

// Room for a new text of `length` bytes at the arena's top, in the order of
// the checks of every new text: 15 over 32767 bytes, then 14 when the store
// has no room. Null for an empty text, which takes nothing.
std::uint8_t* newText(std::int32_t length, Location where) {
  if (length > maxTextLength) {
    failRun(failure::textTooLong, where);
  }
  if (length == 0) {
    return nullptr;
  }
  return arenaTake(length, where);
}

Text textAt(const std::uint8_t* bytes, std::int32_t length) {
  return Text::view(bytes, static_cast<std::int16_t>(length));
}

}  // namespace

Text makeText(const std::uint8_t* bytes, std::int32_t length, Location where) {
  std::uint8_t* room = newText(length, where);
  if (length > 0) {
    std::memcpy(room, bytes, static_cast<std::size_t>(length));
  }
  return textAt(room, length);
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
  std::uint8_t* room = newText(count, where);
  if (count > 0) {
    std::memset(room, ' ', static_cast<std::size_t>(count));
  }
  return textAt(room, count);
}

Text concat(const Text& left, const Text& right, Location where) {
  const std::int32_t total = std::int32_t{left.length()} + right.length();
  std::uint8_t* room = newText(total, where);
  if (left.length() > 0) {
    std::memcpy(room, left.bytes(), static_cast<std::size_t>(left.length()));
  }
  if (right.length() > 0) {
    std::memcpy(room + left.length(), right.bytes(), static_cast<std::size_t>(right.length()));
  }
  return textAt(room, total);
}

bool equals(const Text& a, const Text& b, Location) {
  if (a.length() != b.length()) {
    return false;
  }
  return a.length() == 0 ||
         std::memcmp(a.bytes(), b.bytes(), static_cast<std::size_t>(a.length())) == 0;
}

}  // namespace tolvek
