# SPDX-License-Identifier: MIT
# The installer's texts, Russian first, for cmake/make-msi.cmake to write
# into the MSI over the stand-ins of packaging/windows/tolvek_m.wxs.in
# (wixl cannot store them itself). One MSI holds one code page, 1251: each
# text keeps to its characters (no arrow), and to no apostrophe, which
# would end the text in the installer's query. Given SCOPE (perMachine or
# perUser), sets TOLVEK_MSI_TEXTS: TABLE|COLUMN|KEY COLUMN|KEY|TEXT rows.
# A shortcut's name is SHORT|LONG: the installer wants an 8.3 name too.
if(SCOPE STREQUAL perUser)
  # Installed beside the per-machine one, its entries and its line in Apps &
  # Features are told apart from that one's by these words.
  set(mine " (для себя, just me)")
  set(short u)
else()
  set(mine "")
  set(short "")
endif()
set(TOLVEK_MSI_TEXTS
  "Property|Value|Property|ProductName|tolvek_m${mine}"
  "Property|Value|Property|ARPCOMMENTS|Преобразует телефонную выписку в отчёт на одну страницу. Converts a telephone statement into its one-page report."
  "LaunchCondition|Description|Condition|NOT WIX_DOWNGRADE_DETECTED|Уже установлена более новая версия tolvek_m. A newer version of tolvek_m is already installed."
  "Feature|Title|Feature|SendTo|Пункт «Отправить» (Send to)"
  "Shortcut|Name|Shortcut|ReadmeRussianShortcut|tvkru${short}|tolvek_m${mine} — инструкция"
  "Shortcut|Description|Shortcut|ReadmeRussianShortcut|Как преобразовывать выписки tolvek_m"
  "Shortcut|Name|Shortcut|ReadmeShortcut|tvken${short}|tolvek_m${mine} — README (English)"
  "Shortcut|Description|Shortcut|ReadmeShortcut|How to use tolvek_m, for administrators too"
  "Shortcut|Name|Shortcut|SendToShortcut|tvksend${short}|tolvek_m${mine} — преобразовать выписки (convert statements)"
  "Shortcut|Description|Shortcut|SendToShortcut|Преобразовать выбранные выписки в отчёты. Convert the chosen statements into reports.")
