// SPDX-License-Identifier: MIT
// The POSIX error table (system/posix_errors.h): every errno it maps, for
// every file service, and no other.
#include "system/posix_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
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

// A row that means the same to every operation.
ErrnoRow everywhere(const char* name, int error, Meaning meaning) {
  ErrnoRow row{name, error, {}};
  for (Meaning& m : row.byOperation) {
    m = meaning;
  }
  return row;
}

std::vector<ErrnoRow> rows() {
  std::vector<ErrnoRow> all = {
      everywhere("ENOENT", ENOENT, {dos::fileNotFound, none}),
      everywhere("ENOTDIR", ENOTDIR, {dos::pathNotFound, none}),
      everywhere("ENAMETOOLONG", ENAMETOOLONG, {dos::pathNotFound, none}),
      everywhere("ELOOP", ELOOP, {dos::pathNotFound, none}),
      everywhere("EMFILE", EMFILE, {dos::tooManyOpenFiles, none}),
      everywhere("ENFILE", ENFILE, {dos::tooManyOpenFiles, none}),
      everywhere("EACCES", EACCES, {dos::accessDenied, none}),
      everywhere("EPERM", EPERM, {dos::accessDenied, none}),
      everywhere("EISDIR", EISDIR, {dos::accessDenied, none}),
      everywhere("ETXTBSY", ETXTBSY, {dos::accessDenied, none}),
      everywhere("ENOMEM", ENOMEM, {dos::notEnoughMemory, none}),
      everywhere("EXDEV", EXDEV, {dos::notSameDevice, none}),
      everywhere("EBADF", EBADF, {dos::invalidHandle, none}),
      // A read-only file system: write-protected, and access denied beside it.
      everywhere("EROFS", EROFS, {dos::accessDenied, 0}),
      // No such device or medium: not ready.
      everywhere("ENXIO", ENXIO, {unmapped, 2}),
      everywhere("ENODEV", ENODEV, {unmapped, 2}),
      // open, create, device for reading, device for writing, read, write, close:
      // an I/O error is a read fault on the way in, a write fault on the way out.
      {"EIO",
       EIO,
       {{unmapped, 11},
        {unmapped, 10},
        {unmapped, 11},
        {unmapped, 10},
        {unmapped, 11},
        {unmapped, 10},
        {unmapped, 10}}},
      // A full disk: a short write, and no room for a new entry when creating.
      {"ENOSPC",
       ENOSPC,
       {{unmapped, none},
        {dos::accessDenied, none},
        {unmapped, none},
        {unmapped, none},
        {unmapped, none},
        {0, none},
        {unmapped, none}}},
      // Past the file-size limit: a full disk to a write alone.
      {"EFBIG",
       EFBIG,
       {{unmapped, none},
        {unmapped, none},
        {unmapped, none},
        {unmapped, none},
        {unmapped, none},
        {0, none},
        {unmapped, none}}},
      // An interrupted close has closed; the others ask again before this.
      {"EINTR",
       EINTR,
       {{unmapped, none},
        {unmapped, none},
        {unmapped, none},
        {unmapped, none},
        {unmapped, none},
        {unmapped, none},
        {0, none}}},
  };
#ifdef ENOMEDIUM
  all.push_back(everywhere("ENOMEDIUM", ENOMEDIUM, {unmapped, 2}));
#endif
#ifdef EDQUOT
  // Over the disk quota: a full disk.
  all.push_back({"EDQUOT",
                 EDQUOT,
                 {{unmapped, none},
                  {dos::accessDenied, none},
                  {unmapped, none},
                  {unmapped, none},
                  {unmapped, none},
                  {0, none},
                  {unmapped, none}}});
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
