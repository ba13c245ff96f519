// SPDX-License-Identifier: MIT
#include "system/reserved_names.h"

namespace tolvek {
namespace {

wchar_t upper(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Whether the `length` characters at `base` spell `word` in any letter case.
bool spells(const wchar_t* base, int length, const wchar_t* word) {
  int i = 0;
  for (; i < length && word[i] != L'\0'; ++i) {
    if (upper(base[i]) != word[i]) {
      return false;
    }
  }
  return i == length && word[i] == L'\0';
}

// A port's number: 1 to 9, or superscript one, two or three.
bool isPortDigit(wchar_t c) {
  return (c >= L'1' && c <= L'9') || c == 0x00B9 || c == 0x00B2 || c == 0x00B3;
}

}  // namespace

bool namesReservedDevice(const wchar_t* name) {
  const wchar_t* component = name;
  for (const wchar_t* at = name; *at != L'\0'; ++at) {
    if (*at == L'\\' || *at == L'/') {
      component = at + 1;
    }
  }
  if (component == name && name[0] != L'\0' && name[1] == L':') {
    component = name + 2;  // a drive's current folder
  }
  // The base ends at the first dot, or at a colon (what follows one names a
  // stream of the file, or nothing), and loses its trailing blanks.
  int length = 0;
  while (component[length] != L'\0' && component[length] != L'.' && component[length] != L':') {
    ++length;
  }
  while (length > 0 && component[length - 1] == L' ') {
    --length;
  }
  static const wchar_t* const words[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* word : words) {
    if (spells(component, length, word)) {
      return true;
    }
  }
  return length == 4 && (spells(component, 3, L"COM") || spells(component, 3, L"LPT")) &&
         isPortDigit(component[3]);
}

}  // namespace tolvek
