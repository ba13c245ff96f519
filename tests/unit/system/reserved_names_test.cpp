// SPDX-License-Identifier: MIT
// The names Windows reserves for devices (system/reserved_names.h): a pure
// rule, so it runs with the unit tests on every host.
#include "system/reserved_names.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvek {
namespace {

std::string shown(const wchar_t* name) {
  std::string bytes;
  for (const wchar_t* at = name; *at != L'\0'; ++at) {
    bytes += *at < 0x80 ? std::string(1, static_cast<char>(*at))
                        : "\\u" + std::to_string(static_cast<unsigned>(*at));
  }
  return bytes;
}

TEST(ReservedNames, aDeviceNameInTheLastComponentIsReservedWhateverFollowsItsBase) {
  struct Case {
    const wchar_t* name;
    bool reserved;
  };
  const Case cases[] = {
      // Every device, in any letter case, with or without an extension.
      {L"CON", true},
      {L"prn", true},
      {L"Aux.txt", true},
      {L"NUL.TXT", true},
      {L"nul.report.txt", true},
      {L"COM1.TXT", true},
      {L"com9", true},
      {L"LPT1.txt", true},
      {L"lpt9.htm", true},
      {L"COM\u00B9.TXT", true},
      {L"LPT\u00B2", true},
      {L"com\u00B3.htm", true},
      {L"CONIN$", true},
      {L"conout$.txt", true},
      // Blanks and dots at the end of the base do not make it another name.
      {L"NUL .TXT", true},
      {L"CON  ", true},
      {L"AUX.", true},
      {L"PRN...TXT", true},
      // A colon ends the base too: a stream of the device is the device.
      {L"CON:", true},
      {L"NUL:STREAM.TXT", true},
      // Only the last component counts, after a folder or a drive.
      {L"SUB\\NUL.TXT", true},
      {L"SUB/COM1.TXT", true},
      {L"C:NUL.TXT", true},
      {L"C:\\REPORTS\\AUX.TXT", true},
      {L"NUL\\REPORT.TXT", false},
      {L"CON/REPORT.TXT", false},
      // Ordinary names that start or end like a device.
      {L"", false},
      {L"REPORT.TXT", false},
      {L"CONSOLE.TXT", false},
      {L"NUL1.TXT", false},
      {L"NULL.TXT", false},
      {L"COM0.TXT", false},
      {L"COM10.TXT", false},
      {L"LPT.TXT", false},
      {L"COM\u00B4.TXT", false},
      {L" NUL.TXT", false},
      {L"XNUL.TXT", false},
      {L"CONIN.TXT", false},
      {L".NUL", false},
      {L"REPORT.NUL", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(namesReservedDevice(c.name), c.reserved) << shown(c.name);
  }
}

}  // namespace
}  // namespace tolvek
