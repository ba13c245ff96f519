// SPDX-License-Identifier: MIT
#include "statement_mode/messages.h"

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
    "Usage: tolvek_m [-r] [--] STATEMENT.htm... | FOLDER...\n"
    "       tolvek_m\n"
    "       tolvek_m --help | --version\n"
    "\n"
    "Converts telephone statements (Windows-1251 pages) into their one-page\n"
    "reports. Each STATEMENT.htm (or .html) named, and every *.htm and *.html\n"
    "of each FOLDER (any letter case, hidden ones too, in byte order of their\n"
    "names), is converted in the order given into the report of the same base\n"
    "name with .txt beside it (january.htm -> january.txt). The report is\n"
    "written aside and an earlier one replaced whole, only when its statement\n"
    "is done; otherwise it is left as it was. No tolvek_m.ini is read or\n"
    "written.\n"
    "  -r, --recursive  also the statements of every folder below each FOLDER\n"
    "                   (not through links to folders)\n"
    "  --               ends the options, so that a name may begin with \"-\"\n"
    "One line per name, the statement's own name when no other has it (with\n"
    "-r its path below FOLDER), else its path as given:\n"
    "  NAME: done\n"
    "  NAME: refused: ...              (the two telephone labels differ)\n"
    "  NAME: failed with code N (WHAT) (N is the failure code, WHAT what failed)\n"
    "  NAME: not converted: WHY        (nothing was written for it)\n"
    "  NAME: skipped: not a statement (.htm, .html)   (the others are converted)\n"
    "  NAME: not found\n"
    "At a terminal, several statements end with a summary of those not done.\n"
    "A statement is not converted when its report would overwrite another\n"
    "statement, another statement's report or the statement itself (names that\n"
    "differ only in letter case, links), when it or its report is no plain\n"
    "file, or when it is empty, cut short, has no telephone head, is saved as\n"
    "UTF-8 or UTF-16, its lines do not end with CR LF, or it changed while it\n"
    "was converted. A report another run writes is left alone (code 51).\n"
    "Ctrl+C stops after the statement in hand; a second Ctrl+C stops at once,\n"
    "without its report.\n"
    "\n"
    "With no arguments, in the folder that holds the settings file tolvek_m.ini,\n"
    "whose lines end with CR LF: its last line containing \".htm\" names the\n"
    "statement, its last other line containing \".txt\" names the report, which\n"
    "is written from scratch.\n"
    "\n"
    "Exit status:\n"
    "  0      the report was written (every report, for several statements)\n"
    "  1      refused: the statement's two telephone labels differ, or the\n"
    "         system cannot run the converter; for several names or a folder:\n"
    "         any statement not done, or a name not found\n"
    "  2      an unknown option, or no name given is a statement (*.htm) or a\n"
    "         folder: nothing was converted\n"
    "  130    interrupted (Ctrl+C)\n"
    "  128+N  ended by signal N (143 SIGTERM, 129 SIGHUP)\n"
    "  other  the failure code of the failure report (one statement)\n"
    "\n"
    "The manual: man tolvek_m (on Windows, README.txt beside tolvek_m.exe).\n";

const char usageRussian[] =
    "Использование: tolvek_m [-r] [--] ВЫПИСКА.htm... | ПАПКА...\n"
    "               tolvek_m\n"
    "               tolvek_m --help | --version\n"
    "\n"
    "Преобразует телефонные выписки (страницы в кодировке Windows-1251) в отчёты\n"
    "на одну страницу. Каждая названная ВЫПИСКА.htm (или .html) и все файлы\n"
    "*.htm и *.html каждой ПАПКИ (в любом регистре букв, скрытые тоже, по\n"
    "порядку имён) преобразуются по очереди в отчёт с тем же именем и\n"
    "расширением .txt в той же папке (january.htm -> january.txt). Отчёт\n"
    "сначала пишется во временный файл и заменяет прежний целиком, только если\n"
    "выписка преобразована; иначе прежний отчёт остаётся как был. Файл\n"
    "tolvek_m.ini при этом не нужен.\n"
    "  -r, --recursive  ещё и выписки всех папок внутри каждой ПАПКИ\n"
    "                   (кроме ярлыков-ссылок на папки)\n"
    "  --               конец ключей: дальше имя может начинаться с \"-\"\n"
    "По строке на каждое имя (только имя файла, если оно не повторяется, с -r\n"
    "путь внутри ПАПКИ, иначе путь, как он дан):\n"
    "  ИМЯ: преобразована\n"
    "  ИМЯ: не преобразована: ПОЧЕМУ\n"
    "  ИМЯ: пропущен: это не выписка: нужен файл .htm (.html) или папка\n"
    "  ИМЯ: файл или папка не найдены\n"
    "В окне терминала после нескольких выписок — итог: что не преобразовано.\n"
    "Выписка не преобразуется, если её отчёт записался бы поверх другой\n"
    "выписки, отчёта другой выписки или самой выписки, если она или её отчёт —\n"
    "не обычный файл, если она пуста, обрезана, в ней нет шапки с номером\n"
    "телефона, она сохранена не в Windows-1251 или файл испорчен при\n"
    "копировании. Тогда сохраните выписку заново со страницы оператора.\n"
    "Если выписка изменилась во время преобразования, запустите его ещё раз.\n"
    "Отчёт, который пишет другая копия программы, не трогается (код 51).\n"
    "Ctrl+C прерывает работу после текущей выписки; второе Ctrl+C — сразу,\n"
    "без её отчёта.\n"
    "\n"
    "Без аргументов программа работает в папке с файлом настроек tolvek_m.ini\n"
    "(строки кончаются CR LF): последняя строка с \".htm\" называет выписку,\n"
    "последняя другая строка с \".txt\" — отчёт, который пишется заново.\n"
    "\n"
    "Код завершения:\n"
    "  0      все отчёты записаны\n"
    "  1      какая-то выписка не преобразована или какое-то имя не найдено\n"
    "  2      неизвестный ключ, или ни одно имя не выписка (*.htm) и не папка:\n"
    "         ничего не преобразовано\n"
    "  130    работа прервана (Ctrl+C)\n"
    "  128+N  работа прервана сигналом N (143 — SIGTERM, 129 — SIGHUP)\n"
    "  иной   код ошибки из сообщения об ошибке (одна выписка)\n"
    "\n"
    "Руководство: man tolvek_m (в Windows — README-ru.txt рядом с tolvek_m.exe).\n";

// What to do about a statement in a form the converter cannot read: the
// operator's page holds it as it should be.
#define SAVE_AGAIN_RU " — сохраните выписку заново со страницы оператора"

// In the order of Message. The Russian texts are for an office clerk: plain
// words, one term for the statements («выписка»), and what to do next.
const Entry entries[] = {
    {Message::done, "done", "преобразована"},
    {Message::refused, "refused",
     "не преобразована: в шапке и в ведомости разные номера" SAVE_AGAIN_RU},
    {Message::refusedNumbers, "refused: the telephone numbers differ: %s in the head",
     "не преобразована: разные номера телефона: в шапке %s"},
    {Message::refusedNumbersSheet, ", %s in the call sheet", ", в ведомости %s" SAVE_AGAIN_RU},
    {Message::failedWithCode, "failed with code %s", "не преобразована, код ошибки %s"},
    {Message::notConverted, "not converted: %s", "не преобразована: %s"},
    {Message::noTelephoneHead, "the statement has no telephone head",
     "в выписке нет шапки с номером телефона" SAVE_AGAIN_RU},
    {Message::cannotRun, "the system cannot run tolvek_m (%s)",
     "система не может запустить tolvek_m (%s)"},
    {Message::overwritesStatementItself, "its report would overwrite the statement itself",
     "отчёт записался бы поверх самой выписки"},
    {Message::overwritesFile, "its report would overwrite %s", "отчёт записался бы поверх %s"},
    {Message::overwritesReportOf, "its report would overwrite the report of %s",
     "отчёт записался бы поверх отчёта выписки %s"},
    {Message::statementEmpty, "the statement is empty", "выписка пуста" SAVE_AGAIN_RU},
    {Message::savedAsUtf8, "saved as UTF-8, not Windows-1251",
     "сохранена в кодировке UTF-8, нужна Windows-1251 (ANSI)" SAVE_AGAIN_RU},
    {Message::lfOnly, "lines end with LF only, not CR LF",
     "неверные концы строк (LF вместо CR LF): файл испорчен при копировании" SAVE_AGAIN_RU},
    {Message::noCrLf, "lines do not end with CR LF",
     "в файле нет концов строк (CR LF): файл испорчен при копировании" SAVE_AGAIN_RU},
    {Message::savedAsUtf16, "saved as UTF-16, not Windows-1251",
     "сохранена в кодировке UTF-16 (Юникод), нужна Windows-1251 (ANSI)" SAVE_AGAIN_RU},
    {Message::isNotAFile, "it is %s, not a file", "это %s, а не файл"},
    {Message::reportIsNotAFile, "its report is %s, not a file", "на месте отчёта — %s, а не файл"},
    {Message::kindPipe, "a named pipe (FIFO)", "именованный канал (FIFO)"},
    {Message::kindSocket, "a socket", "сокет"},
    {Message::kindDevice, "a device", "устройство"},
    {Message::kindFolder, "a folder", "папка"},
    {Message::kindOther, "a special file", "особый файл"},
    {Message::linkLoop, "its name is a link that leads round in a loop",
     "её имя — ярлык-ссылка, которая ведёт по кругу"},
    {Message::reportIsLink, "its report is a link",
     "на месте отчёта — ссылка на другой файл; удалите её или переименуйте"},
    {Message::earlierReportKept, "the earlier report was left unchanged",
     "прежний отчёт оставлен без изменений"},
    {Message::reportReadOnly, "it is read-only: clear its read-only mark, or delete it",
     "он только для чтения: снимите с него отметку «только чтение» или удалите его"},
    {Message::reportNoRight, "you may not write it: ask its owner, or delete it",
     "нет права на запись в него: обратитесь к владельцу файла или удалите его"},
    {Message::folderNoRight,
     "its folder takes no new file from you: copy the statement to a folder of yours",
     "в его папку нельзя записывать: скопируйте выписку в свою папку"},
    {Message::statementChanged, "the statement changed while it was converted; run again",
     "выписка изменилась во время преобразования — запустите преобразование ещё раз"},
    {Message::noPrivateFile, "no private file could be made beside the report",
     "рядом с отчётом не удалось создать временный файл"},
    {Message::cutShort,
     "the statement is cut short (its last line breaks off): save it again from the operator's "
     "page",
     "выписка обрезана (её последняя строка оборвана)" SAVE_AGAIN_RU},
    {Message::statementNotFound, "statement not found", "выписка не найдена"},
    {Message::statementUnreadable, "statement cannot be read", "не удалось прочитать выписку"},
    {Message::reportUnwritable, "report cannot be written", "не удалось записать отчёт"},
    {Message::settingsUnreadable, "settings file cannot be read",
     "не удалось прочитать файл настроек"},
    {Message::whileConverting, "while converting", "при преобразовании"},
    {Message::problemNotFound, "not found", "файл не найден"},
    {Message::problemFolderNotFound, "its folder not found", "папка не найдена"},
    {Message::problemAccessDenied, "access denied", "нет доступа"},
    {Message::problemDiskFull, "the disk is full", "диск заполнен"},
    {Message::problemNoHandle, "no free file handle", "открыто слишком много файлов"},
    {Message::problemWriteProtected, "write-protected", "диск защищён от записи"},
    {Message::problemNotReady, "drive not ready", "диск не готов"},
    {Message::problemDataFault, "data fault", "ошибка чтения или записи данных"},
    {Message::problemDeviceFailed, "device failed", "сбой устройства"},
    {Message::problemNoMemory, "not enough memory", "недостаточно памяти"},
    {Message::problemNotSameDevice, "not the same device", "другой диск"},
    {Message::problemSystemError, "another run holds the file",
     "файл занят: его открыла другая копия программы"},
    {Message::problemDeviceUnusable, "device cannot be used", "это устройство нельзя использовать"},
    {Message::problemInternalLimit, "internal limit", "превышен внутренний предел программы"},
    {Message::problemInternalError, "internal error", "внутренняя ошибка программы"},
    {Message::interrupted, "tolvek_m: interrupted\n", "tolvek_m: работа прервана\n"},
    {Message::noStatements, "tolvek_m: no statements (*.htm) in %s\n",
     "tolvek_m: в папке %s нет выписок (*.htm)\n"},
    {Message::noStatementsButBelow, "tolvek_m: no statements (*.htm) in %s itself",
     "tolvek_m: в самой папке %s нет выписок (*.htm)"},
    {Message::statementsBelow,
     ", but the folders in it hold %s: convert them with tolvek_m -r (or name those folders)\n",
     ", но в папках внутри неё их %s: преобразуйте их командой tolvek_m -r (или укажите эти "
     "папки)\n"},
    {Message::unknownOption, "tolvek_m: unknown option %s (see tolvek_m --help)\n",
     "tolvek_m: неизвестный ключ %s (см. tolvek_m --help)\n"},
    {Message::optionNotAlone, "tolvek_m: %s takes no other arguments (see tolvek_m --help)\n",
     "tolvek_m: ключ %s указывается без других аргументов (см. tolvek_m --help)\n"},
    {Message::nothingNamed,
     "tolvek_m: -- names no statement or folder (with no argument at all, the run reads "
     "tolvek_m.ini)\n",
     "tolvek_m: после -- не названо ни выписки, ни папки (без аргументов программа читает "
     "tolvek_m.ini)\n"},
    {Message::skippedNotAStatement, "skipped: not a statement (.htm, .html)",
     "пропущен: это не выписка: нужен файл .htm (.html) или папка"},
    {Message::skippedNameUnopenable, "skipped: its name is not UTF-8, which this host cannot open",
     "пропущена: имя файла не в кодировке UTF-8, здесь его открыть нельзя"},
    {Message::nameNotFound, "not found", "файл или папка не найдены"},
    {Message::nameTooLong, "not found: the name is too long", "не найдено: слишком длинное имя"},
    {Message::folderUnlisted, "the folder cannot be read", "не удалось прочитать папку"},
    {Message::outcomesLost, "tolvek_m: the outcome lines could not all be written\n",
     "tolvek_m: не все строки итогов удалось вывести\n"},
    {Message::summaryDone, "Done: %s.\n", "Преобразовано: %s.\n"},
    {Message::summaryOf, " of %s", " из %s"},
    {Message::summaryNotDone, "Not done:\n", "Не преобразованы:\n"},
    {Message::summaryMore, "and %s more\n", "и ещё %s\n"},
    {Message::answerLost, "tolvek_m: the answer to %s could not be written\n",
     "tolvek_m: не удалось вывести ответ на %s\n"},
    {Message::pressAnyKey, "Press any key", "Нажмите любую клавишу"},
    {Message::closingHint,
     "To convert statements, drag them onto tolvek_m.exe or use Send to > tolvek_m.",
     "Чтобы преобразовать выписки, перетащите их на значок tolvek_m.exe или выберите "
     "«Отправить» > tolvek_m."},
    {Message::usage, usageEnglish, usageRussian},
};
#undef SAVE_AGAIN_RU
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
