// SPDX-License-Identifier: MIT
// The few pieces of the C++ run-time the converter uses, over the C library,
// so that the program needs libc alone and loads nothing else at start
// (static libstdc++ costs 8.7% more start-up instructions). The helpers
// below are libstdc++ internals: when an update calls another, the release
// tier's link of tolvek_m (-nodefaultlibs) fails on an undefined reference.
// The converter is built without exceptions (src/CMakeLists.txt): nothing in
// it throws or catches, and a run ends through os::exitProcess. What is left
// of the run-time is memory for the standard containers the backends use,
// and the helpers their headers call where the full run-time would throw.
// Such a throw could not be caught here anyway, so it ended the process with
// std::terminate, which aborts; these helpers abort at once.
#include <cstdlib>
#include <new>
#include <string>

void* operator new(std::size_t size) {
  // The containers never ask for 0 bytes, but malloc(0) may give nullptr.
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  std::abort();
}

void* operator new[](std::size_t size) {
  return operator new(size);
}

void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete[](void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}

// The helpers libstdc++'s headers call instead of a throw expression, as
// declared in <bits/functexcept.h>.
namespace std {

void __throw_bad_alloc() {
  std::abort();
}

void __throw_bad_array_new_length() {
  std::abort();
}

void __throw_length_error(const char*) {
  std::abort();
}

void __throw_logic_error(const char*) {
  std::abort();
}

void __throw_out_of_range(const char*) {
  std::abort();
}

void __throw_out_of_range_fmt(const char*, ...) {
  std::abort();
}

void __throw_invalid_argument(const char*) {
  std::abort();
}

}  // namespace std
