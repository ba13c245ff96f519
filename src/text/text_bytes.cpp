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

// The state a run leaves here, in one record reset by assignment
// (resetTextBytes), after the heap blocks it lists are given back.
struct HeapBlock;
struct TextBytesState {
  // A free block keeps the address of the next free block of its class in
  // its own first bytes (every class holds at least 32).
  std::uint8_t* freeLists[classCount] = {};
  std::int32_t areaUsed = 0;  // of the area below
  HeapBlock* heapBlocks = nullptr;
};
TextBytesState state;

// New blocks are cut from this area, so that a run takes no memory from the
// heap for its texts: the store's budget of live text bytes is as large, and
// pages of it no text ever used are never touched. Blocks stay in their class
// once cut, so a run that shifts between sizes can use the area up; the heap
// serves from then on.
constexpr std::int32_t areaSize = storeSize;
alignas(alignof(std::uint8_t*)) std::uint8_t area[areaSize];

// Blocks from the heap are kept on a list of their own, so that a run
// inside the process whose texts were left behind by its end can give them
// all back at once (resetTextBytes). The link stands before the bytes.
struct HeapBlock {
  HeapBlock* previous;
  HeapBlock* next;
};
constexpr std::size_t heapHeader = alignof(std::max_align_t) > sizeof(HeapBlock)
                                       ? alignof(std::max_align_t)
                                       : sizeof(HeapBlock);

std::uint8_t* newHeapBlock(std::int32_t size) {
  auto* raw = new std::uint8_t[heapHeader + static_cast<std::size_t>(size)];
  auto* block = reinterpret_cast<HeapBlock*>(raw);
  block->previous = nullptr;
  block->next = state.heapBlocks;
  if (state.heapBlocks != nullptr) {
    state.heapBlocks->previous = block;
  }
  state.heapBlocks = block;
  return raw + heapHeader;
}

void deleteHeapBlock(std::uint8_t* bytes) {
  std::uint8_t* raw = bytes - heapHeader;
  auto* block = reinterpret_cast<HeapBlock*>(raw);
  if (block->previous != nullptr) {
    block->previous->next = block->next;
  } else {
    state.heapBlocks = block->next;
  }
  if (block->next != nullptr) {
    block->next->previous = block->previous;
  }
  delete[] raw;
}

std::uint8_t* newBlock(std::int32_t blockSize) {
  if (blockSize > areaSize - state.areaUsed) {
    return newHeapBlock(blockSize);
  }
  std::uint8_t* block = area + state.areaUsed;
  state.areaUsed += blockSize;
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
    return newHeapBlock(length);
  }
  const std::int32_t sizeClass = classOf(length);
  if (std::uint8_t* block = state.freeLists[sizeClass]) {
    std::memcpy(&state.freeLists[sizeClass], block, sizeof(std::uint8_t*));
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
    deleteHeapBlock(bytes);
    return;
  }
  const std::int32_t sizeClass = classOf(length);
  std::memcpy(bytes, &state.freeLists[sizeClass], sizeof(std::uint8_t*));
  state.freeLists[sizeClass] = bytes;
}

void resetTextBytes() {
  while (state.heapBlocks != nullptr) {
    deleteHeapBlock(reinterpret_cast<std::uint8_t*>(state.heapBlocks) + heapHeader);
  }
  state = TextBytesState{};
}

}  // namespace tolvek
