# SPDX-License-Identifier: MIT
# The installer's texts, Russian first, for cmake/make-msi.cmake to write
# into the MSI over the stand-ins of packaging/windows/tolvek_m.wxs.in
# (wixl cannot store them itself). One MSI holds one code page, 1251: each
# text keeps to its characters (no arrow), and to no apostrophe, which
# would end the text in the installer's query. Given SCOPE (perMachine or
# perUser) and PAGE (yes when the package carries tolvek_m.html), sets
# TOLVEK_MSI_TEXTS: TABLE|COLUMN|KEY COLUMN|KEY|TEXT rows.
# A shortcut's name is SHORT|LONG: the installer wants an 8.3 name too.
# Each entry has one short Russian name, its English in the description;
# the English README's entry is named in English.
if(SCOPE STREQUAL perUser)
  # Apps & Features lists both products by name alone when both are
  # installed: this one says it is the user's own.
  set(mine " (для себя, just me)")
else()
  set(mine "")
endif()
set(TOLVEK_MSI_TEXTS
  "Property|Value|Property|ProductName|tolvek_m${mine}"
  "Property|Value|Property|ARPCOMMENTS|Преобразует телефонную выписку в отчёт на одну страницу. Converts a telephone statement into its one-page report."
  "LaunchCondition|Description|Condition|NOT WIX_DOWNGRADE_DETECTED|Уже установлена более новая версия tolvek_m. A newer version of tolvek_m is already installed."
  "Feature|Title|Feature|SendTo|Пункт «Отправить» (Send to)"
  "Shortcut|Name|Shortcut|ReadmeRussianShortcut|tvkru|tolvek_m — инструкция"
  "Shortcut|Description|Shortcut|ReadmeRussianShortcut|Как преобразовывать выписки. How to convert statements, in Russian."
  "Shortcut|Name|Shortcut|ReadmeShortcut|tvken|tolvek_m — README (English)"
  "Shortcut|Description|Shortcut|ReadmeShortcut|How to use tolvek_m, for administrators too"
  "Shortcut|Name|Shortcut|SendToShortcut|tvksend|tolvek_m — преобразовать выписки"
  "Shortcut|Description|Shortcut|SendToShortcut|Преобразовать выбранные выписки в отчёты. Convert the chosen statements into reports."
  "Shortcut|Name|Shortcut|DesktopShortcut|tvkdrop|Преобразовать выписки"
  "Shortcut|Description|Shortcut|DesktopShortcut|Перетащите сюда выписки (.htm) или папку с ними: рядом с каждой появится отчёт (.txt). Drop statements or a folder of them here to convert them.")
if(PAGE STREQUAL yes)
  list(APPEND TOLVEK_MSI_TEXTS
    "Shortcut|Name|Shortcut|PageShortcut|tvkpage|tolvek_m — в браузере"
    "Shortcut|Description|Shortcut|PageShortcut|Преобразовать выписки на странице в браузере. Convert statements in a web browser.")
endif()
