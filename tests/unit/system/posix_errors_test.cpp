// SPDX-License-Identifier: MIT
// The POSIX error table (system/posix/posix_errors.h): every errno it maps, for
// every file service, and no other.
#include "system/posix/posix_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/device_failure.h"
#include "system/error_table.h"

namespace tolvek {
namespace {

using os::Operation;

constexpr Operation operations[] = {
    Operation::open,
    Operation::create,
    Operation::openDeviceForReading,
    Operation::openDeviceForWriting,
    Operation::read,
    Operation::write,
    Operation::close,
};
constexpr int operationCount = sizeof operations / sizeof operations[0];

struct Meaning {
  int dosError;
  int deviceKind;
};

struct ErrnoRow {
  const char* name;
  int error;
  Meaning byOperation[operationCount];  // in the order of `operations`
};

constexpr int none = -1;
constexpr int unmapped = dos::unmapped;

struct Except {
  Operation operation;
  Meaning meaning;
};

// A row that means `meaning` to every operation but those named after it.
ErrnoRow row(const char* name, int error, Meaning meaning,
             std::initializer_list<Except> exceptions = {}) {
  ErrnoRow made{name, error, {}};
  for (int i = 0; i < operationCount; ++i) {
    made.byOperation[i] = meaning;
    for (const Except& except : exceptions) {
      if (except.operation == operations[i]) {
        made.byOperation[i] = except.meaning;
      }
    }
  }
  return made;
}

std::vector<ErrnoRow> rows() {
  // A full disk: a short write, no room for a new entry when creating, and
  // a full disk at a close, which has no count to make short.
  const std::initializer_list<Except> fullDisk = {{Operation::create, {dos::accessDenied, none}},
                                                  {Operation::write, {0, none}},
                                                  {Operation::close, {dos::diskFullAtClose, none}}};
  std::vector<ErrnoRow> all = {
      row("ENOENT", ENOENT, {dos::fileNotFound, none}),
      row("ENOTDIR", ENOTDIR, {dos::pathNotFound, none}),
      row("ENAMETOOLONG", ENAMETOOLONG, {dos::pathNotFound, none}),
      row("ELOOP", ELOOP, {dos::pathNotFound, none}),
      row("EMFILE", EMFILE, {dos::tooManyOpenFiles, none}),
      row("ENFILE", ENFILE, {dos::tooManyOpenFiles, none}),
      row("EACCES", EACCES, {dos::accessDenied, none}),
      row("EPERM", EPERM, {dos::accessDenied, none}),
      row("EISDIR", EISDIR, {dos::accessDenied, none}),
      row("ETXTBSY", ETXTBSY, {dos::accessDenied, none}),
      row("ENOMEM", ENOMEM, {dos::notEnoughMemory, none}),
      row("EXDEV", EXDEV, {dos::notSameDevice, none}),
      row("EBADF", EBADF, {dos::invalidHandle, none}),
      // A read-only file system: write-protected, and access denied beside it.
      row("EROFS", EROFS, {dos::accessDenied, 0}),
      // No such device or medium: not ready.
      row("ENXIO", ENXIO, {unmapped, 2}),
      row("ENODEV", ENODEV, {unmapped, 2}),
      // An I/O error is a write fault (10), but on the way in a read fault (11).
      row("EIO", EIO, {unmapped, 10},
          {{Operation::open, {unmapped, 11}},
           {Operation::openDeviceForReading, {unmapped, 11}},
           {Operation::read, {unmapped, 11}}}),
      row("ENOSPC", ENOSPC, {unmapped, none}, fullDisk),
      // Past the file-size limit: a full disk to a write alone.
      row("EFBIG", EFBIG, {unmapped, none}, {{Operation::write, {0, none}}}),
      // An interrupted close has closed; the others ask again before this.
      row("EINTR", EINTR, {unmapped, none}, {{Operation::close, {0, none}}}),
  };
#ifdef ENOMEDIUM
  all.push_back(row("ENOMEDIUM", ENOMEDIUM, {unmapped, 2}));
#endif
#ifdef EDQUOT
  // Over the disk quota: a full disk.
  all.push_back(row("EDQUOT", EDQUOT, {unmapped, none}, fullDisk));
#endif
  return all;
}

TEST(PosixErrors, everyMappedErrnoMeansItsRowForEveryOperation) {
  for (const ErrnoRow& row : rows()) {
    for (int i = 0; i < operationCount; ++i) {
      const os::ErrorMeaning meaning = posix::meaningOf(operations[i], row.error);
      EXPECT_EQ(meaning.dosError, row.byOperation[i].dosError) << row.name << ", operation " << i;
      EXPECT_EQ(meaning.deviceKind, row.byOperation[i].deviceKind)
          << row.name << ", operation " << i;
    }
  }
}

TEST(PosixErrors, anErrnoWithoutARowIsUnmappedForEveryOperation) {
  const std::vector<ErrnoRow> known = rows();
  for (int error = 1; error < 256; ++error) {
    bool listed = false;
    for (const ErrnoRow& row : known) {
      listed = listed || row.error == error;
    }
    if (listed) {
      continue;
    }
    for (const Operation operation : operations) {
      const os::ErrorMeaning meaning = posix::meaningOf(operation, error);
      EXPECT_EQ(meaning.dosError, unmapped) << "errno " << error;
      EXPECT_EQ(meaning.deviceKind, none) << "errno " << error;
    }
  }
}

// The failure code a call gets that fails with `error`, judged as a file
// operation judges it.
int judged(Operation operation, int error) {
  const os::ErrorMeaning meaning = posix::meaningOf(operation, error);
  return checkSystemCall([&] {
    if (meaning.deviceKind >= 0) {
      answerDeviceFailure(meaning.deviceKind);
    }
    return meaning.dosError;
  });
}

TEST(PosixErrors, theFailureCodesAUserMeets) {
  struct CodeCase {
    const char* what;
    Operation operation;
    int error;
    int code;  // 0: the operation ends well
  };
  const CodeCase cases[] = {
      {"a missing file", Operation::open, ENOENT, 53},
      {"no free handle", Operation::open, EMFILE, 67},
      {"a read-only report", Operation::create, EACCES, 75},
      {"a read-only file system", Operation::create, EROFS, 70},
      {"no such printer", Operation::openDeviceForWriting, ENXIO, 71},
      {"a bad block read", Operation::read, EIO, 72},
      {"a bad block written", Operation::write, EIO, 72},
      {"a full disk while writing", Operation::write, ENOSPC, 0},
      {"a full folder while creating", Operation::create, ENOSPC, 75},
      {"another device", Operation::create, EXDEV, 74},
      {"an unnamed error", Operation::read, EAGAIN, 51},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(judged(c.operation, c.error), c.code) << c.what;
  }
}

}  // namespace
}  // namespace tolvek
