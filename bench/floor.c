/* The benchmark's floor: does what the converter must do to the operating
 * system for a statement, and nothing more. It opens the settings file,
 * reads it in 128-byte blocks, closes it, opens the statement, creates the
 * report, reads the statement in 128-byte blocks and hands every report line
 * to the system in two unbuffered writes (the bytes, then CR LF; an empty
 * line only the CR LF), then closes both. Which lines become report lines,
 * and their bytes, follow the converter's rules, so the two reports can be
 * compared byte for byte; everything else is plain C with no allocation.
 *
 * Run it in the folder that holds tolvek_m.ini; it takes no arguments. */
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

enum { blockSize = 128, maxLine = 255, labelLength = 22 };

#define TEXT(name, bytes, length)   \
  static const char name[] = bytes; \
  _Static_assert(sizeof name == (length) + 1, #name " has the wrong length")

/* Windows-1251 bytes. */
TEXT(phoneMarker, "\xd2\xe5\xeb\xe5\xf4\xee\xed:", 8);
TEXT(infoMarker, "\xd1\xc2\xc5\xc4\xc5\xcd\xc8\xdf \xce", 10);
TEXT(balanceMarker, "\xc1\xc0\xcb\xc0\xcd\xd1 \xcd\xc0:", 10);
TEXT(titleMarker, "\xc2\xe5\xe4\xee\xec\xee\xf1\xf2\xfc \xf0\xe0\xe7\xe3\xee\xe2\xee\xf0\xee\xe2.",
     21);
TEXT(pageLead, "     \xd1\xf2\xf0. 4", 11);
TEXT(appendixLine,
     "                                                   "
     "\xcf\xf0\xe8\xeb\xee\xe6\xe5\xed\xe8\xe5",
     61);
TEXT(columnHeader,
     "    \xc4\xe0\xf2\xe0                \xcd\xee\xec\xe5\xf0            \xca\xee\xe4 "
     "\xd2\xe8\xef  \xd1\xe5\xea./\xca\xe1  \xcc\xe8\xed./\xcc\xe1\xf4\xe8\xf0.\xef\xeb.     "
     "\xcc\xd2\xd0         \xc2\xf1\xe5\xe3\xee",
     95);

struct Reader {
  int fd;
  unsigned char block[blockSize];
  int count;
  int position;
  int fileEnded;
  int dataEnded;
};

/* Fills the block the way the converter's host layer does: read until the
 * block is full or the file gives nothing more, so the calls match. */
static int loadBlock(struct Reader* reader) {
  int total = 0;
  while (total < blockSize) {
    const ssize_t got = read(reader->fd, reader->block + total, (size_t)(blockSize - total));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -1;
    }
    if (got == 0) {
      break;
    }
    total += (int)got;
  }
  reader->count = total;
  reader->position = 0;
  if (total < blockSize) {
    reader->fileEnded = 1;
  }
  return 0;
}

static int openReader(struct Reader* reader, const char* name) {
  memset(reader, 0, sizeof *reader);
  reader->fd = open(name, O_RDONLY | O_CLOEXEC);
  if (reader->fd < 0) {
    return -1;
  }
  return loadBlock(reader);
}

static int nextByteReady(struct Reader* reader) {
  if (reader->dataEnded) {
    return 0;
  }
  if (reader->position >= reader->count) {
    if (reader->fileEnded || loadBlock(reader) != 0 || reader->count == 0) {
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

/* The next line into `line` (at most 255 bytes); gives its length. Runs of
 * plain bytes are taken a block at a time, as the converter's reader does. */
static int readLine(struct Reader* reader, unsigned char* line) {
  int taken = 0;
  while (taken < maxLine && nextByteReady(reader)) {
    const unsigned char* run = reader->block + reader->position;
    int room = reader->count - reader->position;
    if (room > maxLine - taken) {
      room = maxLine - taken;
    }
    int plain = 0;
    while (plain < room && run[plain] != '\r' && run[plain] != 0x1A) {
      ++plain;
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

static int contains(const unsigned char* subject, int length, const char* pattern,
                    int patternLength) {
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

static int reportFd = -1;

static void fail(void) {
  _exit(3);
}

/* The converter hands names to the system raised to capitals. */
static void raiseLetters(char* name) {
  for (; *name != '\0'; ++name) {
    if (*name >= 'a' && *name <= 'z') {
      *name = (char)(*name - 'a' + 'A');
    }
  }
}

static void writeAll(const void* bytes, int count) {
  if (write(reportFd, bytes, (size_t)count) != count) {
    fail();
  }
}

static void writeLine(const void* bytes, int count) {
  if (count > 0) {
    writeAll(bytes, count);
  }
  writeAll("\r\n", 2);
}

/* Appends bytes start..start+length-1 (1-based) of the line, clipped. */
static int appendField(unsigned char* out, int at, const unsigned char* line, int lineLength,
                       int start, int length) {
  int available = lineLength - (start - 1);
  if (available > length) {
    available = length;
  }
  if (available > 0) {
    memcpy(out + at, line + start - 1, (size_t)available);
    at += available;
  }
  return at;
}

static int appendBlanks(unsigned char* out, int at, int count) {
  memset(out + at, ' ', (size_t)count);
  return at + count;
}

static void writeCallLine(const unsigned char* line, int length) {
  static const int fields[9][3] = {
      /* blanks before, start, length */
      {4, 1, 19}, {1, 22, 11}, {7, 34, 1}, {0, 38, 2}, {4, 45, 4},
      {4, 55, 5}, {5, 63, 6},  {3, 69, 6}, {6, 79, 6},
  };
  unsigned char out[128];
  int at = 0;
  for (int i = 0; i < 9; ++i) {
    at = appendBlanks(out, at, fields[i][0]);
    at = appendField(out, at, line, length, fields[i][1], fields[i][2]);
  }
  writeLine(out, at);
}

struct State {
  int lineCount;
  int phoneLinesLeft;
  int stage;
  unsigned char label[labelLength];
  int labelLength;
};

/* Gives 0 when the run must end here (the two telephone labels differ). */
static int lineStep(struct State* state, const unsigned char* line, int length) {
  ++state->lineCount;
  const int phone = contains(line, length, phoneMarker, sizeof phoneMarker - 1);
  if (phone != 0 && state->lineCount < 30) {
    state->phoneLinesLeft = 5;
    state->labelLength = appendField(state->label, 0, line, length, phone, labelLength);
  }
  if (state->phoneLinesLeft != 0 && state->lineCount < 30) {
    writeLine(line, length);
    --state->phoneLinesLeft;
    return 1;
  }
  if (contains(line, length, infoMarker, sizeof infoMarker - 1) != 0) {
    unsigned char cut[60];
    writeLine(cut, appendField(cut, 0, line, length, 10, 60));
    return 1;
  }
  if (state->stage == 0 && state->lineCount > 70 &&
      contains(line, length, balanceMarker, sizeof balanceMarker - 1) != 0) {
    writeLine(line, length < 46 ? length : 46);
    state->stage = 1;
    return 1;
  }
  if (state->lineCount > 56 && state->lineCount < 86 && state->stage == 0) {
    writeLine(line, length);
    return 1;
  }
  if (phone != 0 && state->stage != 2 &&
      contains(line, length, titleMarker, sizeof titleMarker - 1) != 0) {
    state->stage = 2;
    unsigned char label[labelLength];
    const int labelSize = appendField(label, 0, line, length, phone, labelLength);
    if (labelSize != state->labelLength || memcmp(label, state->label, (size_t)labelSize) != 0) {
      return 0;
    }
    unsigned char pageLine[11 + 59 + labelLength];
    int at = appendField(pageLine, 0, (const unsigned char*)pageLead, sizeof pageLead - 1, 1,
                         sizeof pageLead - 1);
    at = appendBlanks(pageLine, at, 59);
    memcpy(pageLine + at, state->label, (size_t)state->labelLength);
    writeLine(pageLine, at + state->labelLength);
    writeLine(appendixLine, sizeof appendixLine - 1);
    writeLine(line, length);
    writeLine(columnHeader, sizeof columnHeader - 1);
  }
  if (length >= 17 && line[2] == '.' && line[5] == '.' && line[13] == ':' && line[16] == ':') {
    writeCallLine(line, length);
  }
  return 1;
}

int main(void) {
  static struct Reader reader;
  static unsigned char line[maxLine + 1];
  static char statementName[maxLine + 1];
  static char reportName[maxLine + 1];

  if (openReader(&reader, "tolvek_m.ini") != 0) {
    fail();
  }
  while (nextByteReady(&reader)) {
    const int length = readLine(&reader, line);
    if (contains(line, length, ".htm", 4) != 0) {
      memcpy(statementName, line, (size_t)length);
      statementName[length] = '\0';
    } else if (contains(line, length, ".txt", 4) != 0) {
      memcpy(reportName, line, (size_t)length);
      reportName[length] = '\0';
    }
  }
  close(reader.fd);
  raiseLetters(statementName);
  raiseLetters(reportName);

  if (openReader(&reader, statementName) != 0) {
    fail();
  }
  reportFd = open(reportName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (reportFd < 0) {
    fail();
  }
  static struct State state;
  while (nextByteReady(&reader)) {
    const int length = readLine(&reader, line);
    if (!lineStep(&state, line, length)) {
      break;
    }
  }
  close(reader.fd);
  close(reportFd);
  _exit(0);
}
