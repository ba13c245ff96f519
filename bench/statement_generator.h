// SPDX-License-Identifier: MIT
// Makes realistic statements for the benchmark: the head of the bundled
// example statement (everything before its first call line), then as many
// generated call lines in the example's columns as fit in the wanted size,
// then the example's closing lines. Windows-1251, CR LF line ends; the same
// seed gives the same bytes.
#pragma once

#include <cstdint>
#include <string>

struct ExampleStatement {
  std::string head;    // lines before the first call line, with their CR LF
  std::string footer;  // lines after the last call line, with their CR LF
  // Report lines the example yields besides its call lines.
  std::int64_t fixedReportLines = 0;
};

struct GeneratedStatement {
  std::int64_t bytes = 0;        // size of the statement file
  std::int64_t callLines = 0;    // generated call lines
  std::int64_t reportLines = 0;  // lines the converter's report must hold
};

// Reads statement.htm and expected.txt from the examples folder. False when
// either is missing or the statement has no call line.
bool loadExample(const std::string& examplesFolder, ExampleStatement* example);

// Writes a statement of about `wantedBytes` (never more, but never less than
// the head and the footer) to `path`. False when it cannot be written.
bool writeStatement(const ExampleStatement& example, const std::string& path,
                    std::int64_t wantedBytes, std::uint32_t seed, GeneratedStatement* made);

// The settings file beside the statement, as the example's: the two names
// in small letters, CR LF line ends. The converter raises names to capitals,
// so the statement and the report are named in capitals on disk and it finds
// them without searching the folder.
std::string settingsFileText();

inline constexpr const char* settingsFileName = "tolvek_m.ini";
inline constexpr const char* statementFileName = "STATEMENT.HTM";
inline constexpr const char* reportFileName = "REPORT.TXT";
