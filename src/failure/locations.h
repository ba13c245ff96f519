// SPDX-License-Identifier: MIT
// The one table of location numbers: every place that calls a file operation
// or a text primitive passes its own constant, so a failure report names the
// call that raised it. Values are fixed forever; retire a number, never reuse it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvek {

// X(name, number). Keep numbers unique; the check below refuses a repeat.
#define TOLVEK_LOCATIONS(X)      \
  /* run sequence */             \
  X(settingsOpen, 11)            \
  X(settingsAtEnd, 12)           \
  X(settingsRead, 13)            \
  X(settingsFindHtm, 14)         \
  X(settingsFindTxt, 15)         \
  X(settingsAssignStatement, 16) \
  X(settingsAssignReport, 17)    \
  X(settingsClose, 18)           \
  X(statementOpen, 20)           \
  X(reportOpen, 21)              \
  X(statementAtEnd, 22)          \
  X(statementRead, 23)           \
  X(statementClose, 24)          \
  X(reportClose, 25)             \
  /* statement line filter */    \
  X(phoneMarkerFind, 100)        \
  X(phoneLabelSlice, 101)        \
  X(phoneBlockWrite, 102)        \
  X(infoMarkerFind, 103)         \
  X(balanceMarkerFind, 104)      \
  X(infoLineSlice, 105)          \
  X(infoLineWrite, 106)          \
  X(balanceLineLeft, 107)        \
  X(balanceLineWrite, 108)       \
  X(copiedLineWrite, 109)        \
  X(titleMarkerFind, 110)        \
  /* page header */              \
  X(titleLabelSlice, 200)        \
  X(labelEquals, 201)            \
  X(pageLineSpaces, 202)         \
  X(pageLineJoinLead, 203)       \
  X(pageLineJoinLabel, 204)      \
  X(pageLineWrite, 205)          \
  X(appendixLineWrite, 206)      \
  X(titleLineWrite, 207)         \
  X(columnHeaderWrite, 208)      \
  /* call record line */         \
  /* 301-308, 320-335 retired */ \
  X(callFieldDate, 300)          \
  X(callRecordWrite, 336)

enum class Location : std::uint16_t {
#define TOLVEK_LOCATION_ENUM(name, number) name = number,
  TOLVEK_LOCATIONS(TOLVEK_LOCATION_ENUM)
#undef TOLVEK_LOCATION_ENUM
};

namespace location_check {
inline constexpr std::uint16_t allNumbers[] = {
#define TOLVEK_LOCATION_NUMBER(name, number) number,
    TOLVEK_LOCATIONS(TOLVEK_LOCATION_NUMBER)
#undef TOLVEK_LOCATION_NUMBER
};

constexpr bool allUnique() {
  constexpr std::size_t n = sizeof(allNumbers) / sizeof(allNumbers[0]);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (allNumbers[i] == allNumbers[j]) {
        return false;
      }
    }
  }
  return true;
}
static_assert(allUnique(), "two call sites share a location number");
}  // namespace location_check

constexpr int locationNumber(Location where) {
  return static_cast<int>(where);
}

}  // namespace tolvek
