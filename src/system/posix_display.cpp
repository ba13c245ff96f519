// POSIX display: not yet drawn on a terminal; console text falls back to
// standard error, a line per row.
#include "system/os.h"

namespace os {

bool displayOpen(int* columns) {
  *columns = 80;
  return false;
}
void displayClear() {}
void displayPut(int, int, std::uint8_t) {}
void displayScroll() {}
void displayCursor(int, int) {}
void displayBeep() {}
void displayClose(int, int) {}

}  // namespace os
