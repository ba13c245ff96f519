// SPDX-License-Identifier: MIT
#include "batch/messages.h"

#include "system/display_glyphs.h"
#include "system/statement_host.h"

namespace tolvek {

namespace {

struct Entry {
  Message message;
  const char* english;
  const char* russian;
};

const char usageEnglish[] =
    "Usage: tolvek_m [--] STATEMENT.htm... | FOLDER...\n"
    "       tolvek_m\n"
    "       tolvek_m --help | --version\n"
    "\n"
    "Converts telephone statements (Windows-1251 pages) into their one-page\n"
    "reports. Each STATEMENT.htm named, and every *.htm of each FOLDER (any\n"
    "letter case, hidden ones too, in byte order of their names), is converted\n"
    "in the order given into the report of the same base name with .txt beside\n"
    "it (january.htm -> january.txt). The report is written aside and an\n"
    "earlier one replaced whole, only when its statement is done; otherwise it\n"
    "is left as it was. No tolvek_m.ini is read or written. \"--\" ends the\n"
    "options, so that a name may begin with \"-\". One line per statement:\n"
    "  NAME: done\n"
    "  NAME: refused                   (the telephone labels differ)\n"
    "  NAME: failed with code N (WHAT) (N is the failure code, WHAT what failed)\n"
    "  NAME: not converted: WHY        (nothing was written for it)\n"
    "A statement is not converted when its report would overwrite another\n"
    "statement, another statement's report or the statement itself (names that\n"
    "differ only in letter case, links), when it or its report is no plain\n"
    "file, or when it is empty, has no telephone head, is saved as UTF-8 or\n"
    "UTF-16 or its lines do not end with CR LF. Ctrl+C stops after the\n"
    "statement in hand; a second Ctrl+C stops at once, without its report.\n"
    "\n"
    "With no arguments, in the folder that holds the settings file tolvek_m.ini,\n"
    "whose lines end with CR LF: its last line containing \".htm\" names the\n"
    "statement, its last other line containing \".txt\" names the report, which\n"
    "is written from scratch.\n"
    "\n"
    "Exit status:\n"
    "  0      the report was written (every report, for several statements)\n"
    "  1      refused: the statement's two telephone labels differ, or the\n"
    "         system cannot run the converter; for several statements or a\n"
    "         folder: any statement not done\n"
    "  2      an unknown option, or a name that is neither a folder nor a\n"
    "         statement (*.htm): nothing was converted\n"
    "  130    interrupted (Ctrl+C); 143 and 129 ended by SIGTERM and SIGHUP\n"
    "  other  the failure code of the failure report (one statement)\n"
    "\n"
    "The manual: man tolvek_m (on Windows, README.txt beside tolvek_m.exe).\n";

const char usageRussian[] =
    "Вызов: tolvek_m [--] ВЫПИСКА.htm... | ПАПКА...\n"
    "       tolvek_m\n"
    "       tolvek_m --help | --version\n"
    "\n"
    "Преобразует телефонные выписки (страницы в Windows-1251) в их отчёты на\n"
    "одну страницу. Каждая названная ВЫПИСКА.htm и каждый *.htm каждой ПАПКИ\n"
    "(в любом регистре букв, скрытые тоже, по порядку байтов имён)\n"
    "преобразуются в указанном порядке в отчёт с тем же именем и .txt рядом\n"
    "(january.htm -> january.txt). Отчёт пишется в сторону и ставится на место\n"
    "целиком, только когда выписка готова; иначе прежний отчёт остаётся как\n"
    "был. Файл tolvek_m.ini не читается и не пишется. \"--\" завершает ключи,\n"
    "чтобы имя могло начинаться с \"-\". По строке на выписку:\n"
    "  ИМЯ: готово\n"
    "  ИМЯ: отказ                      (номера телефонов не совпадают)\n"
    "  ИМЯ: ошибка с кодом N (ЧТО)     (N - код ошибки, ЧТО - что не удалось)\n"
    "  ИМЯ: не преобразована: ПОЧЕМУ   (для неё ничего не записано)\n"
    "Выписка не преобразуется, если её отчёт затёр бы другую выписку, отчёт\n"
    "другой выписки или саму выписку (имена, различные лишь регистром букв,\n"
    "ссылки), если она или её отчёт - не простой файл, или если она пуста, в\n"
    "ней нет заголовка с телефоном, она сохранена в UTF-8 или UTF-16 или её\n"
    "строки не кончаются CR LF. Ctrl+C останавливает после выписки, которая в\n"
    "работе; второе Ctrl+C - сразу, без её отчёта.\n"
    "\n"
    "Без аргументов - в папке с файлом настроек tolvek_m.ini, строки которого\n"
    "кончаются CR LF: последняя строка с \".htm\" называет выписку, последняя\n"
    "другая строка с \".txt\" - отчёт, который пишется заново.\n"
    "\n"
    "Код завершения:\n"
    "  0      отчёт записан (для нескольких выписок - все отчёты)\n"
    "  1      отказ: номера телефонов выписки не совпадают, или система не\n"
    "         может запустить программу; для нескольких выписок или папки:\n"
    "         какая-то выписка не готова\n"
    "  2      неизвестный ключ или имя, которое не папка и не выписка (*.htm):\n"
    "         ничего не преобразовано\n"
    "  130    прервано (Ctrl+C); 143 и 129 - остановлено сигналом SIGTERM, SIGHUP\n"
    "  иной   код ошибки из сообщения об ошибке (одна выписка)\n"
    "\n"
    "Руководство: man tolvek_m (в Windows - README.txt рядом с tolvek_m.exe).\n";

// In the order of Message.
const Entry entries[] = {
    {Message::done, "done", "готово"},
    {Message::refused, "refused", "отказ"},
    {Message::failedWithCode, "failed with code %s", "ошибка с кодом %s"},
    {Message::notConverted, "not converted: %s", "не преобразована: %s"},
    {Message::noTelephoneHead, "the statement has no telephone head",
     "в выписке нет заголовка с телефоном"},
    {Message::cannotRun, "the system cannot run tolvek_m (%s)",
     "система не может запустить tolvek_m (%s)"},
    {Message::overwritesStatementItself, "its report would overwrite the statement itself",
     "её отчёт затёр бы саму выписку"},
    {Message::overwritesFile, "its report would overwrite %s", "её отчёт затёр бы %s"},
    {Message::overwritesReportOf, "its report would overwrite the report of %s",
     "её отчёт затёр бы отчёт выписки %s"},
    {Message::statementEmpty, "the statement is empty", "выписка пуста"},
    {Message::savedAsUtf8, "saved as UTF-8, not Windows-1251",
     "сохранена в UTF-8, а не в Windows-1251"},
    {Message::lfOnly, "lines end with LF only, not CR LF",
     "строки кончаются только LF, а не CR LF"},
    {Message::noCrLf, "lines do not end with CR LF", "строки не кончаются CR LF"},
    {Message::savedAsUtf16, "saved as UTF-16, not Windows-1251",
     "сохранена в UTF-16, а не в Windows-1251"},
    {Message::isNotAFile, "it is %s, not a file", "это %s, а не файл"},
    {Message::reportIsNotAFile, "its report is %s, not a file", "её отчёт - %s, а не файл"},
    {Message::kindPipe, "a named pipe (FIFO)", "именованный канал (FIFO)"},
    {Message::kindSocket, "a socket", "сокет"},
    {Message::kindDevice, "a device", "устройство"},
    {Message::kindFolder, "a folder", "папка"},
    {Message::kindOther, "a special file", "особый файл"},
    {Message::linkLoop, "its name is a link that leads round in a loop",
     "её имя - ссылка, ведущая по кругу"},
    {Message::reportIsLink, "its report is a link", "её отчёт - ссылка"},
    {Message::earlierReportKept, "the earlier report was left unchanged",
     "прежний отчёт оставлен без изменений"},
    {Message::statementNotFound, "statement not found", "выписка не найдена"},
    {Message::statementUnreadable, "statement cannot be read", "выписку нельзя прочитать"},
    {Message::reportUnwritable, "report cannot be written", "отчёт нельзя записать"},
    {Message::settingsUnreadable, "settings file cannot be read", "файл настроек нельзя прочитать"},
    {Message::whileConverting, "while converting", "при преобразовании"},
    {Message::problemNotFound, "not found", "не найден"},
    {Message::problemFolderNotFound, "its folder not found", "не найдена его папка"},
    {Message::problemAccessDenied, "access denied", "доступ запрещён"},
    {Message::problemDiskFull, "the disk is full", "диск заполнен"},
    {Message::problemNoHandle, "no free file handle", "нет свободного описателя файла"},
    {Message::problemWriteProtected, "write-protected", "защищено от записи"},
    {Message::problemNotReady, "drive not ready", "устройство не готово"},
    {Message::problemDataFault, "data fault", "ошибка данных"},
    {Message::problemDeviceFailed, "device failed", "сбой устройства"},
    {Message::problemNoMemory, "not enough memory", "недостаточно памяти"},
    {Message::problemNotSameDevice, "not the same device", "не то же устройство"},
    {Message::problemSystemError, "system error", "системная ошибка"},
    {Message::problemDeviceUnusable, "device cannot be used", "устройство нельзя использовать"},
    {Message::problemInternalLimit, "internal limit", "внутренний предел"},
    {Message::problemInternalError, "internal error", "внутренняя ошибка"},
    {Message::interrupted, "tolvek_m: interrupted\n", "tolvek_m: прервано\n"},
    {Message::noStatements, "tolvek_m: no statements (*.htm) in %s\n",
     "tolvek_m: в %s нет выписок (*.htm)\n"},
    {Message::unknownOption, "tolvek_m: unknown option %s (see tolvek_m --help)\n",
     "tolvek_m: неизвестный ключ %s (см. tolvek_m --help)\n"},
    {Message::optionNotAlone, "tolvek_m: %s takes no other arguments (see tolvek_m --help)\n",
     "tolvek_m: %s не принимает других аргументов (см. tolvek_m --help)\n"},
    {Message::noSuchName, "tolvek_m: %s: no such statement or folder\n",
     "tolvek_m: %s: нет такой выписки или папки\n"},
    {Message::nothingNamed,
     "tolvek_m: -- names no statement or folder (with no argument at all, the run reads "
     "tolvek_m.ini)\n",
     "tolvek_m: после -- не названо ни выписки, ни папки (без аргументов программа читает "
     "tolvek_m.ini)\n"},
    {Message::notAStatement,
     "tolvek_m: %s: not a statement: neither a folder nor a file whose name ends in .htm\n",
     "tolvek_m: %s: не выписка: не папка и не файл с именем на .htm\n"},
    {Message::folderUnlisted, "tolvek_m: %s: the folder cannot be read\n",
     "tolvek_m: %s: папку нельзя прочитать\n"},
    {Message::outcomesLost, "tolvek_m: the outcome lines could not all be written\n",
     "tolvek_m: не все строки итогов удалось вывести\n"},
    {Message::pressAnyKey, "Press any key", "Нажмите любую клавишу"},
    {Message::usage, usageEnglish, usageRussian},
};
static_assert(sizeof entries / sizeof entries[0] == static_cast<std::size_t>(Message::count),
              "every message has its entry");

// The Windows-1251 byte of a character, or 0 when that set has none.
std::uint8_t windows1251ByteOf(std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    return static_cast<std::uint8_t>(codePoint);
  }
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (byte != 0x98 && displayGlyph(static_cast<std::uint8_t>(byte)) == codePoint) {
      return static_cast<std::uint8_t>(byte);
    }
  }
  return 0;
}

}  // namespace

const char* catalogueText(Message message, Language language) {
  const Entry& entry = entries[static_cast<int>(message)];
  return language == Language::russian ? entry.russian : entry.english;
}

Language userLanguage() {
  static const Language chosen =
      os::userLanguageIsRussian() && os::canShowCyrillic() ? Language::russian : Language::english;
  return chosen;
}

std::string windows1251Of(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::uint32_t codePoint = lead;
    std::size_t length = 1;
    if (lead >= 0xE0 && i + 2 < utf8.size()) {
      codePoint = ((lead & 0x0Fu) << 12) |
                  ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                  (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      length = 3;
    } else if (lead >= 0xC0 && i + 1 < utf8.size()) {
      codePoint = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      length = 2;
    }
    const std::uint8_t byte = windows1251ByteOf(codePoint);
    out.push_back(byte != 0 ? static_cast<char>(byte) : '?');
    i += length;
  }
  return out;
}

std::string messageFor(Message message, const std::string& inserted) {
  const std::string text = catalogueText(message, userLanguage());
  const std::size_t at = text.find("%s");
  if (at == std::string::npos) {
    return os::userText(windows1251Of(text));
  }
  return os::userText(windows1251Of(text.substr(0, at))) + inserted +
         os::userText(windows1251Of(text.substr(at + 2)));
}

}  // namespace tolvek
