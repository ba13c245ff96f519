// SPDX-License-Identifier: MIT
/* The floors' conversion (bench/floor.c, bench/statement_floor.c): a
 * statement's lines in, the report's lines out, by the converter's rules
 * done the plain way. Lines are found with memchr, a call line is written
 * into one buffer, no marker is looked for where no rule reads it, nothing
 * is allocated.
 *
 * A floor includes it after it defines what differs between them: File,
 * FLOOR_BLOCK_SIZE (the bytes it asks the system for at a time), and
 *   static int readBlock(File file, unsigned char* block);
 *     FLOOR_BLOCK_SIZE bytes into block, fewer only at the file's end;
 *   static void writeLine(const void* bytes, int count);
 *     one report line, its CR LF added. */
#ifndef TOLVEK_BENCH_FLOOR_LINES_H
#define TOLVEK_BENCH_FLOOR_LINES_H

#include <string.h>

enum { maxLine = 255, labelLength = 22 };

struct Reader {
  File file;
  unsigned char block[FLOOR_BLOCK_SIZE];
  int count;
  int position;
  int fileEnded;
  int dataEnded;
};

static void loadBlock(struct Reader* reader) {
  reader->count = readBlock(reader->file, reader->block);
  reader->position = 0;
  reader->fileEnded = reader->count < FLOOR_BLOCK_SIZE;
}

/* Whether a next byte exists; blocks are read when the converter reads them. */
static int nextByteReady(struct Reader* reader) {
  if (reader->dataEnded) {
    return 0;
  }
  if (reader->position >= reader->count) {
    if (reader->fileEnded) {
      reader->dataEnded = 1;
      return 0;
    }
    loadBlock(reader);
    if (reader->count == 0) {
      reader->dataEnded = 1;
      return 0;
    }
  }
  if (reader->block[reader->position] == 0x1A) {
    reader->dataEnded = 1;
    return 0;
  }
  return 1;
}

/* The next line (at most 255 bytes) into `line`; gives its length. */
static int readLine(struct Reader* reader, unsigned char* line) {
  int taken = 0;
  while (taken < maxLine && nextByteReady(reader)) {
    const unsigned char* run = reader->block + reader->position;
    int room = reader->count - reader->position;
    if (room > maxLine - taken) {
      room = maxLine - taken;
    }
    int plain = room;
    const unsigned char* cr = memchr(run, '\r', (size_t)room);
    if (cr != NULL) {
      plain = (int)(cr - run);
    }
    const unsigned char* end = memchr(run, 0x1A, (size_t)plain);
    if (end != NULL) {
      plain = (int)(end - run);
    }
    memcpy(line + taken, run, (size_t)plain);
    taken += plain;
    reader->position += plain;
    if (plain == room || run[plain] != '\r') {
      continue;
    }
    if (taken == 0 || line[taken - 1] != '\n') {
      ++reader->position;
      while (nextByteReady(reader) && reader->block[reader->position] == '\n') {
        ++reader->position;
      }
      break;
    }
    line[taken++] = '\r';
    ++reader->position;
  }
  return taken;
}

/* 1-based position of the pattern in the line, 0 when it is not there. */
static int find(const unsigned char* subject, int length, const char* pattern, int patternLength) {
  const unsigned char* last = subject + length - patternLength;
  for (const unsigned char* at = subject; at <= last; ++at) {
    at = memchr(at, pattern[0], (size_t)(last - at + 1));
    if (at == NULL) {
      return 0;
    }
    if (memcmp(at + 1, pattern + 1, (size_t)(patternLength - 1)) == 0) {
      return (int)(at - subject) + 1;
    }
  }
  return 0;
}

#define CONSTANT(name, bytes, length) \
  static const char name[] = bytes;   \
  _Static_assert(sizeof name == (length) + 1, #name " has the wrong length")

/* Windows-1251 bytes. */
CONSTANT(phoneMarker, "\xd2\xe5\xeb\xe5\xf4\xee\xed:", 8);
CONSTANT(infoMarker, "\xd1\xc2\xc5\xc4\xc5\xcd\xc8\xdf \xce", 10);
CONSTANT(balanceMarker, "\xc1\xc0\xcb\xc0\xcd\xd1 \xcd\xc0:", 10);
CONSTANT(titleMarker,
         "\xc2\xe5\xe4\xee\xec\xee\xf1\xf2\xfc \xf0\xe0\xe7\xe3\xee\xe2\xee\xf0\xee\xe2.", 21);
CONSTANT(pageLead, "     \xd1\xf2\xf0. 4", 11);
CONSTANT(appendixLine,
         "                                                   "
         "\xcf\xf0\xe8\xeb\xee\xe6\xe5\xed\xe8\xe5",
         61);
CONSTANT(columnHeader,
         "    \xc4\xe0\xf2\xe0                \xcd\xee\xec\xe5\xf0            \xca\xee\xe4 "
         "\xd2\xe8\xef  \xd1\xe5\xea./\xca\xe1  \xcc\xe8\xed./\xcc\xe1\xf4\xe8\xf0.\xef\xeb.     "
         "\xcc\xd2\xd0         \xc2\xf1\xe5\xe3\xee",
         95);

#define FIND(line, length, marker) find(line, length, marker, (int)sizeof marker - 1)

/* Bytes start..start+length-1 (1-based) of the line, clipped at its end. */
static int cut(unsigned char* out, const unsigned char* line, int lineLength, int start,
               int length) {
  int available = lineLength - (start - 1);
  if (available > length) {
    available = length;
  }
  if (available <= 0) {
    return 0;
  }
  memcpy(out, line + start - 1, (size_t)available);
  return available;
}

/* The call line's layout and the label's length are the converter's
 * (src/convert/call_record.cpp, convert/conversion.h), copied because this
 * is plain C on its own; the smoke test (bench_table --smoke) holds the two
 * to the same report bytes, so a change to one that misses the other fails
 * there. */
static void writeCallLine(const unsigned char* line, int length) {
  static const struct {
    int blanksBefore, start, length;
  } fields[9] = {
      {4, 1, 19}, {1, 22, 11}, {7, 34, 1}, {0, 38, 2}, {4, 45, 4},
      {4, 55, 5}, {5, 63, 6},  {3, 69, 6}, {6, 79, 6},
  };
  static const char blanks[94] =
      "                                                                              "
      "                ";
  unsigned char out[94];
  memcpy(out, blanks, sizeof out);
  int at = 0;
  for (int i = 0; i < 9; ++i) {
    at += fields[i].blanksBefore;
    at += cut(out + at, line, length, fields[i].start, fields[i].length);
  }
  writeLine(out, at);
}

struct State {
  int lineCount;
  int phoneLinesLeft;
  int stage; /* 0 nothing yet, 1 balance line written, 2 page header written */
  unsigned char label[labelLength];
  int labelLength;
};

/* Gives 0 when the run must end here (the two telephone labels differ). */
static int lineStep(struct State* state, const unsigned char* line, int length) {
  if (state->lineCount <= 85) {
    ++state->lineCount;
  }
  const int inHead = state->lineCount < 30;
  const int phone = inHead || state->stage != 2 ? FIND(line, length, phoneMarker) : 0;
  if (phone != 0 && inHead) {
    state->phoneLinesLeft = 5;
    state->labelLength = cut(state->label, line, length, phone, labelLength);
  }
  if (state->phoneLinesLeft != 0 && inHead) {
    writeLine(line, length);
    --state->phoneLinesLeft;
    return 1;
  }
  if (FIND(line, length, infoMarker) != 0) {
    unsigned char info[60];
    writeLine(info, cut(info, line, length, 10, 60));
    return 1;
  }
  if (state->stage == 0 && state->lineCount > 70 && FIND(line, length, balanceMarker) != 0) {
    writeLine(line, length < 46 ? length : 46);
    state->stage = 1;
    return 1;
  }
  if (state->lineCount > 56 && state->lineCount < 86 && state->stage == 0) {
    writeLine(line, length);
    return 1;
  }
  if (phone != 0 && state->stage != 2 && FIND(line, length, titleMarker) != 0) {
    state->stage = 2;
    unsigned char label[labelLength];
    const int labelSize = cut(label, line, length, phone, labelLength);
    if (labelSize != state->labelLength || memcmp(label, state->label, (size_t)labelSize) != 0) {
      return 0;
    }
    unsigned char pageLine[sizeof pageLead - 1 + 59 + labelLength];
    memcpy(pageLine, pageLead, sizeof pageLead - 1);
    memset(pageLine + sizeof pageLead - 1, ' ', 59);
    memcpy(pageLine + sizeof pageLead - 1 + 59, state->label, (size_t)state->labelLength);
    writeLine(pageLine, (int)sizeof pageLead - 1 + 59 + state->labelLength);
    writeLine(appendixLine, sizeof appendixLine - 1);
    writeLine(line, length);
    writeLine(columnHeader, sizeof columnHeader - 1);
  }
  if (length >= 17 && line[2] == '.' && line[5] == '.' && line[13] == ':' && line[16] == ':') {
    writeCallLine(line, length);
  }
  return 1;
}

#endif
