// SPDX-License-Identifier: MIT
// The names Windows gives to devices in every folder: a file name whose base
// (up to its first dot, without trailing blanks and dots, in any letter
// case) is CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 (the digits
// superscript one to three too), CONIN$ or CONOUT$ opens that device
// instead of a file. Pure, so that it is tested on every host.
#pragma once

namespace tolvek {

// Whether the last component of `name` (zero-terminated, '\\' or '/'
// between folders, maybe a drive "X:" before them) is such a name. A folder
// part named so is no device, only a folder that cannot exist.
bool namesReservedDevice(const wchar_t* name);

}  // namespace tolvek
