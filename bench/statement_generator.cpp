// SPDX-License-Identifier: MIT
#include "statement_generator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::string readWhole(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a CR LF text, each keeping its CR LF.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    end = end == std::string::npos ? text.size() : end + 2;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// The converter's own test for a call line: dd.mm.yyyy hh:mm:ss at the start.
bool isCallLine(const std::string& line) {
  return line.size() >= 17 && line[2] == '.' && line[5] == '.' && line[13] == ':' &&
         line[16] == ':';
}

// Windows-1251 bytes of UTF-8 text. The call fields use only ASCII and the
// Russian letters, so anything else is a mistake in this file.
std::string toWindows1251(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    if ((lead & 0xE0) != 0xC0 || i + 1 >= utf8.size()) {
      std::fprintf(stderr, "generator: unexpected UTF-8\n");
      std::abort();
    }
    const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    i += 2;
    if (code >= 0x410 && code <= 0x44F) {
      out += static_cast<char>(0xC0 + (code - 0x410));
    } else if (code == 0x401) {
      out += static_cast<char>(0xA8);
    } else if (code == 0x451) {
      out += static_cast<char>(0xB8);
    } else {
      std::fprintf(stderr, "generator: no Windows-1251 byte for U+%04X\n", code);
      std::abort();
    }
  }
  return out;
}

// A small linear congruential generator: the same seed gives the same calls
// on every host.
struct Random {
  std::uint32_t state;
  std::uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string leftAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string money(int kopecks) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d.%02d", kopecks / 100, kopecks % 100);
  return buffer;
}

struct CallKind {
  const char* code;
  const char* type;
  const char* prefix;  // the number's first digits
  int digits;          // digits after the prefix
  int kopecksPerMinute;
  const char* place;  // the direction column, empty for local calls
};

// The kinds of call the example shows, local calls the most frequent; the
// emergency call has no charge columns at all and makes a short line.
const CallKind callKinds[] = {
    {"Г", "АВ", "34524", 5, 45, ""},
    {"Г", "АВ", "34524", 5, 45, ""},
    {"Г", "АВ", "34524", 5, 45, ""},
    {"М", "АВ", "8495", 7, 340, " Москва"},
    {"М", "АВ", "8812", 7, 340, " Санкт-Петербург"},
    {"М", "АВ", "8421", 7, 490, " Хабаровск"},
    {"В", "АВ", "83452", 6, 120, " Тобольск"},
    {"С", "АВ", "8922", 7, 210, " Сотовая связь"},
    {"И", "ИН", "", 0, 80, " Интернет"},
    {"Г", "ЭК", "112", 0, 0, ""},
};

// One call line in the example's columns: date and time 1-19, number 22-32,
// code 34, type 38-39, seconds 45-48, minutes 55-59, the фир.пл. charge
// 63-68, the МТР charge 69-74, the total 79-84, then the direction.
std::string callLine(Random& random, std::int64_t& clock) {
  // Calls follow each other through the month; a very long statement starts
  // the month over rather than run past its last day.
  clock += 20 + random.below(1800);
  const int inMonth = static_cast<int>(clock % (31 * 86400));
  char date[64];
  std::snprintf(date, sizeof date, "%02d.03.2026 %02d:%02d:%02d", 1 + inMonth / 86400,
                inMonth / 3600 % 24, inMonth / 60 % 60, inMonth % 60);
  const int pick = random.below(41);
  const CallKind& kind = callKinds[pick == 40 ? 9 : pick % 9];
  std::string number = kind.prefix;
  for (int i = 0; i < kind.digits; ++i) {
    number += static_cast<char>('0' + random.below(10));
  }
  if (number.empty()) {
    number = "internet";
  }
  const bool data = kind.prefix[0] == '\0';  // Internet traffic, counted in kilobytes
  const int seconds = data ? 1024 * (1 + random.below(10)) : 5 + random.below(1500);
  const int minutes = data ? seconds / 1024 : (seconds + 59) / 60;
  std::string line = date;
  line += "  ";
  line += leftAligned(number, 11);
  line += " ";
  line += toWindows1251(kind.code);
  line += "   ";
  line += toWindows1251(kind.type);
  line += "     ";
  line += rightAligned(std::to_string(seconds), 4);
  line += "      ";
  line += rightAligned(std::to_string(minutes), 5);
  if (kind.kopecksPerMinute == 0) {
    return line;
  }
  const int flat = random.below(20) == 0 ? 1500 : 0;
  const int charge = minutes * kind.kopecksPerMinute;
  line += "   ";
  line += rightAligned(money(flat), 6);
  line += rightAligned(money(charge), 6);
  line += "    ";
  line += rightAligned(money(flat + charge), 6);
  line += toWindows1251(kind.place);
  return line;
}

}  // namespace

bool loadExample(const std::string& examplesFolder, ExampleStatement* example) {
  bool statementRead = false;
  bool expectedRead = false;
  const std::vector<std::string> lines =
      linesOf(readWhole(examplesFolder + "/statement.htm", &statementRead));
  const std::string expected = readWhole(examplesFolder + "/expected.txt", &expectedRead);
  std::size_t first = lines.size();
  std::size_t last = 0;
  std::int64_t calls = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (isCallLine(lines[i])) {
      first = std::min(first, i);
      last = i;
      ++calls;
    }
  }
  if (!statementRead || !expectedRead || calls == 0) {
    return false;
  }
  example->head.clear();
  example->footer.clear();
  for (std::size_t i = 0; i < first; ++i) {
    example->head += lines[i];
  }
  for (std::size_t i = last + 1; i < lines.size(); ++i) {
    example->footer += lines[i];
  }
  example->fixedReportLines = static_cast<std::int64_t>(linesOf(expected).size()) - calls;
  return true;
}

std::string settingsFileText() {
  return "statement.htm\r\nreport.txt\r\n";
}

bool writeStatement(const ExampleStatement& example, const std::string& path,
                    std::int64_t wantedBytes, std::uint32_t seed, GeneratedStatement* made) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  std::int64_t written = static_cast<std::int64_t>(example.head.size());
  bool ok = std::fwrite(example.head.data(), 1, example.head.size(), file) == example.head.size();
  Random random{seed};
  std::int64_t calls = 0;
  std::int64_t clock = 8 * 3600;
  for (;;) {
    const std::string line = callLine(random, clock) + "\r\n";
    if (written + static_cast<std::int64_t>(line.size() + example.footer.size()) > wantedBytes) {
      break;
    }
    ok = ok && std::fwrite(line.data(), 1, line.size(), file) == line.size();
    written += static_cast<std::int64_t>(line.size());
    ++calls;
  }
  ok = ok &&
       std::fwrite(example.footer.data(), 1, example.footer.size(), file) == example.footer.size();
  written += static_cast<std::int64_t>(example.footer.size());
  ok = std::fclose(file) == 0 && ok;
  if (made != nullptr) {
    made->bytes = written;
    made->callLines = calls;
    made->reportLines = example.fixedReportLines + calls;
  }
  return ok;
}
