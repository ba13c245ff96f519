// SPDX-License-Identifier: MIT
// Fixtures every test tier shares, spelled out here rather than taken from
// the converter: the Windows-1251 bytes of the statement's marker texts and
// of the mismatch message (and the message in UTF-8), the rows a failure
// report leaves on a console without a display, and lines joined as the
// statement and the report hold them.
#pragma once

#include <string>
#include <vector>

namespace fixtures {

// Windows-1251 bytes, kept escaped so that no editor setting can recode them.
inline const std::string phoneMarker = "\xD2\xE5\xEB\xE5\xF4\xEE\xED:";         // "Телефон:"
inline const std::string infoMarker = "\xD1\xC2\xC5\xC4\xC5\xCD\xC8\xDF \xCE";  // "СВЕДЕНИЯ О"
inline const std::string balanceMarker = "\xC1\xC0\xCB\xC0\xCD\xD1 \xCD\xC0:";  // "БАЛАНС НА:"
inline const std::string titleMarker =  // "Ведомость разговоров."
    "\xC2\xE5\xE4\xEE\xEC\xEE\xF1\xF2\xFC \xF0\xE0\xE7\xE3\xEE\xE2\xEE\xF0\xEE\xE2.";
inline const std::string mismatchMessage =  // "НОМЕРА ТЛФ НЕ СОВПАДАЮТ"
    "\xCD\xCE\xCC\xC5\xD0\xC0 \xD2\xCB\xD4 \xCD\xC5 \xD1\xCE\xC2\xCF\xC0\xC4\xC0\xDE\xD2";

// The mismatch message as a UTF-8 locale shows it, on a terminal or on
// standard error.
inline const std::string mismatchMessageUtf8 = "НОМЕРА ТЛФ НЕ СОВПАДАЮТ";

// The failure report's row: "Error", the code, " at pgm-ctr:", the location
// number, each number framed by blanks.
inline std::string failureRow(int code, int location) {
  return "Error " + std::to_string(code) + "  at pgm-ctr: " + std::to_string(location) + " ";
}

// What standard error shows for a failure report on a fresh console: each
// row with text once, so the report row alone (the blank first row above
// it held no text).
inline std::string failureRows(int code, int location) {
  return failureRow(code, location) + "\n";
}

// The lines, each followed by CR LF, as a statement or a report holds them.
inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

}  // namespace fixtures
