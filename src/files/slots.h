// SPDX-License-Identifier: MIT
// The slot numbers the converter uses: the settings file and then the
// statement file in slot 1, the report file in slot 2.
#pragma once

namespace tolvek {

inline constexpr int settingsSlot = 1;
inline constexpr int statementSlot = 1;
inline constexpr int reportSlot = 2;

}  // namespace tolvek
