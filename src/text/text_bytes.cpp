// SPDX-License-Identifier: MIT
#include "text/text_bytes.h"

#include <cstddef>
#include <cstring>

#include "text/store.h"

namespace tolvek {

namespace {

// Size classes of 32 bytes up to a whole line (255 bytes) and a little more,
// so that every slice, blank run and call-line join of the conversion rules
// is served from a free list.
constexpr std::int32_t classStep = 32;
constexpr std::int32_t classCount = 10;  // up to 320 bytes
constexpr std::int32_t largestPooled = classStep * classCount;

// A free block keeps the address of the next free block of its class in
// its own first bytes (every class holds at least 32).
std::uint8_t* freeLists[classCount] = {};

// New blocks are cut from this area, so that a run takes no memory from the
// heap for its texts: the store's budget of live text bytes is as large, and
// pages of it no text ever used are never touched. Blocks stay in their class
// once cut, so a run that shifts between sizes can use the area up; the heap
// serves from then on.
constexpr std::int32_t areaSize = storeSize;
alignas(alignof(std::uint8_t*)) std::uint8_t area[areaSize];
std::int32_t areaUsed = 0;

std::uint8_t* newBlock(std::int32_t blockSize) {
  if (blockSize > areaSize - areaUsed) {
    return new std::uint8_t[static_cast<std::size_t>(blockSize)];
  }
  std::uint8_t* block = area + areaUsed;
  areaUsed += blockSize;
  return block;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooling = false;  // let the sanitizer see every use after release
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool pooling = false;
#else
constexpr bool pooling = true;
#endif
#else
constexpr bool pooling = true;
#endif

std::int32_t classOf(std::int32_t length) {
  return (length - 1) / classStep;
}

}  // namespace

std::uint8_t* takeTextBytes(std::int32_t length) {
  if (!pooling || length > largestPooled) {
    return new std::uint8_t[static_cast<std::size_t>(length)];
  }
  const std::int32_t sizeClass = classOf(length);
  if (std::uint8_t* block = freeLists[sizeClass]) {
    std::memcpy(&freeLists[sizeClass], block, sizeof(std::uint8_t*));
    return block;
  }
  return newBlock((sizeClass + 1) * classStep);
}

std::int32_t textBytesRoom(std::int32_t length) {
  if (!pooling || length > largestPooled) {
    return length;
  }
  return (classOf(length) + 1) * classStep;
}

void giveTextBytes(std::uint8_t* bytes, std::int32_t length) {
  if (!pooling || length > largestPooled) {
    delete[] bytes;
    return;
  }
  const std::int32_t sizeClass = classOf(length);
  std::memcpy(bytes, &freeLists[sizeClass], sizeof(std::uint8_t*));
  freeLists[sizeClass] = bytes;
}

}  // namespace tolvek
