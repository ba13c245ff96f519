// SPDX-License-Identifier: MIT
#include "text/held_text.h"

#include <cstring>

#include "failure/fail_run.h"
#include "text/store.h"

namespace tolvek {

void holdText(std::uint8_t* bytes, std::int16_t capacity, std::int16_t& length, const Text& value,
              Location where) {
  if (value.length() > capacity) {
    failRun(failure::textTooLong, where);
  }
  storeTake(value.length(), where);
  storeGive(length);
  // memmove: the value may be a view of this holder's own bytes.
  if (value.length() > 0) {
    std::memmove(bytes, value.bytes(), static_cast<std::size_t>(value.length()));
  }
  length = value.length();
}

}  // namespace tolvek
