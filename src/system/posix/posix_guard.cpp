// SPDX-License-Identifier: MIT
#include "system/posix/posix_guard.h"

#include <fcntl.h>

#include <cerrno>

#include "system/error_table.h"

namespace tolvek::os {
namespace {

// The inputs of this run, open or closed, as the files they are. A report
// that is one of them would empty an input. A closed input's inode may have
// gone to a new file meanwhile; refusing that file too is the safe side.
struct InputFile {
  dev_t device = 0;
  ino_t inode = 0;
};
constexpr int maxInputs = 8;  // the converter opens three at most
InputFile inputs[maxInputs];
int inputCount = 0;
// An input whose identity the system did not give: no report can be told
// apart from it.
bool inputUnknown = false;

// Holds the whole file with a lock of `type`. Another holder's conflicting
// lock is a sharing violation. A file system without these locks holds
// nothing, and the run goes on: they are advisory anyway.
int lockWhole(int fd, short type, int command) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  for (;;) {
    if (::fcntl(fd, command, &lock) == 0) {
      return 0;
    }
    if (errno == EINTR) {
      continue;
    }
    return errno == EAGAIN || errno == EACCES ? dos::sharingViolation : 0;
  }
}

}  // namespace

int holdInput(int fd, const struct stat* info, InputLock lock) {
  if (info == nullptr || inputCount == maxInputs) {
    inputUnknown = true;
  } else {
    inputs[inputCount++] = InputFile{info->st_dev, info->st_ino};
  }
  if (info == nullptr) {
    return 0;
  }
  if (!S_ISREG(info->st_mode)) {
    return 0;  // a pipe, a terminal or a device: no other run's file
  }
  return lockWhole(fd, F_RDLCK, lock == InputLock::description ? F_OFD_SETLK : F_SETLK);
}

int notAnInput(const struct stat* info) {
  if (info == nullptr || inputUnknown) {
    return dos::accessDenied;
  }
  for (int i = 0; i < inputCount; ++i) {
    if (inputs[i].device == info->st_dev && inputs[i].inode == info->st_ino) {
      return dos::accessDenied;
    }
  }
  return 0;
}

int holdReport(int fd, const struct stat* info) {
  if (const int refusal = notAnInput(info)) {
    return refusal;
  }
  if (!S_ISREG(info->st_mode)) {
    return 0;
  }
  return lockWhole(fd, F_WRLCK, F_OFD_SETLK);
}

int lockAsReport(int fd) {
  return lockWhole(fd, F_WRLCK, F_OFD_SETLK);
}

void forgetInputs() {
  inputCount = 0;
  inputUnknown = false;
}

}  // namespace tolvek::os
