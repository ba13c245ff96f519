// SPDX-License-Identifier: MIT
#include "e2e/run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/fixtures.h"

namespace e2e {

std::string converterPath() {
  const char* override = std::getenv("TOLVEK_BINARY");
  return override != nullptr ? override : TOLVEK_BINARY;
}

bool binaryIsWindows() {
  const char* os = std::getenv("TOLVEK_BINARY_OS");
  return os != nullptr && std::string(os) == "windows";
}

bool binaryIsNode() {
  const char* os = std::getenv("TOLVEK_BINARY_OS");
  return os != nullptr && std::string(os) == "web";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string failureRows(int code, Location where) {
  return fixtures::failureRows(code, tolvek::locationNumber(where));
}

std::string makeLocale(const std::string& folder, const std::string& language,
                       const std::string& charmap) {
  const std::string name = language + "." + charmap;
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const std::string target = folder + "/" + name;
    // -c: a charmap without some of the locale's characters only warns.
    ::execlp("localedef", "localedef", "-c", "-i", language.c_str(), "-f", charmap.c_str(),
             target.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (child > 0) {
    ::waitpid(child, &status, 0);
  }
  return std::filesystem::exists(folder + "/" + name + "/LC_CTYPE") ? name : std::string();
}

void useLocaleOf(const RunOptions& options) {
  // The names first, then the unsetting: unsetenv changes environ.
  std::vector<std::string> inherited;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "LANG" || name == "LANGUAGE" || name == "LOCPATH" || name.rfind("LC_", 0) == 0) {
      inherited.push_back(name);
    }
  }
  for (const std::string& name : inherited) {
    ::unsetenv(name.c_str());
  }
  if (!options.locale.empty()) {
    ::setenv("LC_ALL", options.locale.c_str(), 1);
  }
  for (const std::string& variable : options.environment) {
    const std::size_t equals = variable.find('=');
    if (equals == std::string::npos) {
      ::unsetenv(variable.c_str());
    } else {
      ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
  }
  if (!options.localePath.empty()) {
    ::setenv("LOCPATH", options.localePath.c_str(), 1);
  }
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvek-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Give write permission back first, so read-only test files can go too.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::string& name, const std::string& content) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out << content;
}

std::string ScratchFolder::read(const std::string& name) const {
  return readFile(file(name));
}

bool ScratchFolder::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

Snapshot snapshotOf(const ScratchFolder& folder) {
  Snapshot snapshot;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder.path())) {
    Entry entry;
    entry.folder = item.is_directory();
    entry.mode = static_cast<unsigned>(item.status().permissions());
    entry.modified = static_cast<long long>(item.last_write_time().time_since_epoch().count());
    if (!entry.folder) {
      entry.bytes = readFile(item.path().string());
    }
    snapshot[std::filesystem::relative(item.path(), folder.path()).string()] = entry;
  }
  return snapshot;
}

void expectOnlyReportChanged(const Snapshot& before, const Snapshot& after,
                             const std::string& report) {
  for (const auto& [name, entry] : before) {
    if (name == report) {
      continue;
    }
    const auto found = after.find(name);
    EXPECT_TRUE(found != after.end() && found->second == entry) << name << " changed";
  }
  for (const auto& [name, entry] : after) {
    EXPECT_TRUE(name == report || before.count(name) == 1) << name << " appeared";
  }
}

namespace {
std::string drain(int fd) {
  std::string all;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    all.append(buffer, static_cast<std::size_t>(got));
  }
  return all;
}
}  // namespace

namespace {

// Makes `folder` the current one, a component at a time where its whole
// path is longer than the system takes in one call.
bool enterFolder(const std::string& folder) {
  if (::chdir(folder.c_str()) == 0) {
    return true;
  }
  if (errno != ENAMETOOLONG) {
    return false;
  }
  std::size_t at = 0;
  if (!folder.empty() && folder[0] == '/') {
    if (::chdir("/") != 0) {
      return false;
    }
    at = 1;
  }
  while (at < folder.size()) {
    std::size_t end = folder.find('/', at);
    if (end == std::string::npos) {
      end = folder.size();
    }
    if (end > at && ::chdir(folder.substr(at, end - at).c_str()) != 0) {
      return false;
    }
    at = end + 1;
  }
  return true;
}

// Gives up root for the user nobody and the group nogroup, as setpriv
// --reuid=nobody --regid=nogroup --clear-groups does.
bool becomeNobody() {
  const passwd* user = ::getpwnam("nobody");
  const group* users = ::getgrnam("nogroup");
  if (user == nullptr) {
    return false;
  }
  const gid_t gid = users != nullptr ? users->gr_gid : user->pw_gid;
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(user->pw_uid) == 0;
}

int temporaryFile(char* pattern) {
  const int fd = ::mkstemp(pattern);
  if (fd < 0) {
    throw std::runtime_error("mkstemp failed");
  }
  ::unlink(pattern);
  return fd;
}

// Starts the converter in `folder` with these standard streams; gives its
// process id.
pid_t launch(const std::string& folder, const std::vector<std::string>& arguments,
             const RunOptions& options, int inFd, int outFd, int errFd) {
  // The child's argv: the program's name, set in the child, then the arguments.
  std::vector<char*> argv(1, nullptr);
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const std::string binary = options.binary.empty() ? converterPath() : options.binary;
  // A pipe whose reading end is closed before the child starts: its first
  // write finds the pipe broken, whatever the timing.
  int pipeEnds[2] = {-1, -1};
  if (options.outputToClosedPipe) {
    if (::pipe(pipeEnds) != 0) {
      throw std::runtime_error("pipe failed");
    }
    ::close(pipeEnds[0]);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();  // no controlling terminal
    ::signal(SIGXFSZ, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    for (const int ignored : options.ignoredSignals) {
      ::signal(ignored, SIG_IGN);
    }
    if (options.umask >= 0) {
      ::umask(static_cast<mode_t>(options.umask));
    }
    // A named file in place of the collected stream; 125 when it cannot be
    // opened.
    const auto streamFrom = [](const std::string& path, int flags, int fallback, int stream) {
      int fd = fallback;
      if (!path.empty() && (fd = ::open(path.c_str(), flags)) < 0) {
        ::_exit(125);
      }
      ::dup2(fd, stream);
      if (fd != fallback) {
        ::close(fd);
      }
    };
    streamFrom(options.inputFile, O_RDONLY, inFd, 0);
    streamFrom(options.outputFile, O_WRONLY, options.outputToClosedPipe ? pipeEnds[1] : outFd, 1);
    ::dup2(errFd, 2);
    if (options.outputToClosedPipe) {
      ::close(pipeEnds[1]);
    }
    if (options.closeOutputAndError) {
      ::close(1);
      ::close(2);
    }
    if (options.fileSizeLimit >= 0) {
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.fileSizeLimit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    useLocaleOf(options);
    if (!enterFolder(folder)) {
      ::_exit(126);
    }
    if (options.asNobody && !becomeNobody()) {
      ::_exit(124);
    }
    if (options.timeLimit != 0) {
      ::alarm(options.timeLimit);  // kept across exec
    }
    argv[0] = const_cast<char*>(binary.c_str());
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  if (options.outputToClosedPipe) {
    ::close(pipeEnds[1]);
  }
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  return child;
}

RunResult collect(pid_t child, int outFd, int errFd) {
  int status = 0;
  ::waitpid(child, &status, 0);
  RunResult result;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ::lseek(outFd, 0, SEEK_SET);
  ::lseek(errFd, 0, SEEK_SET);
  result.standardOutput = drain(outFd);
  result.standardError = drain(errFd);
  ::close(outFd);
  ::close(errFd);
  return result;
}

}  // namespace

RunResult runConverterWithArguments(const std::string& folder,
                                    const std::vector<std::string>& arguments,
                                    const RunOptions& options) {
  // Standard output and error go to files so that large outputs never block.
  char outName[] = "/tmp/tolvek-out-XXXXXX";
  char errName[] = "/tmp/tolvek-err-XXXXXX";
  char inName[] = "/tmp/tolvek-in-XXXXXX";
  const int outFd = temporaryFile(outName);
  const int errFd = temporaryFile(errName);
  const int inFd = temporaryFile(inName);
  if (!options.input.empty() && ::write(inFd, options.input.data(), options.input.size()) !=
                                    static_cast<ssize_t>(options.input.size())) {
    throw std::runtime_error("cannot write standard input");
  }
  ::lseek(inFd, 0, SEEK_SET);
  const pid_t child = launch(folder, arguments, options, inFd, outFd, errFd);
  ::close(inFd);
  return collect(child, outFd, errFd);
}

RunResult runConverter(const std::string& folder, const RunOptions& options) {
  return runConverterWithArguments(folder, {}, options);
}

StartedRun::StartedRun(const std::string& folder, const RunOptions& options) {
  char outName[] = "/tmp/tolvek-out-XXXXXX";
  char errName[] = "/tmp/tolvek-err-XXXXXX";
  output_ = temporaryFile(outName);
  error_ = temporaryFile(errName);
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  RunOptions piped = options;
  piped.inputFile.clear();
  pid_ = launch(folder, {}, piped, ends[0], output_, error_);
  ::close(ends[0]);
  input_ = ends[1];
}

StartedRun::~StartedRun() {
  if (pid_ > 0) {
    kill();
  }
  if (output_ >= 0) {
    ::close(output_);
    ::close(error_);
  }
}

void StartedRun::feed(const std::string& bytes) {
  if (::write(input_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot feed the run");
  }
}

RunResult StartedRun::finish() {
  ::close(input_);
  input_ = -1;
  const RunResult result = collect(pid_, output_, error_);
  pid_ = -1;
  output_ = error_ = -1;
  return result;
}

void StartedRun::kill() {
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  if (input_ >= 0) {
    ::close(input_);
    input_ = -1;
  }
}

BackgroundRun::BackgroundRun(const std::string& folder, const std::vector<std::string>& arguments,
                             const RunOptions& options) {
  char outName[] = "/tmp/tolvek-out-XXXXXX";
  char errName[] = "/tmp/tolvek-err-XXXXXX";
  char inName[] = "/tmp/tolvek-in-XXXXXX";
  output_ = temporaryFile(outName);
  error_ = temporaryFile(errName);
  const int input = temporaryFile(inName);
  pid_ = launch(folder, arguments, options, input, output_, error_);
  ::close(input);
}

BackgroundRun::~BackgroundRun() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  ::close(output_);
  ::close(error_);
}

bool BackgroundRun::awaitOutput(const std::string& text, double seconds) {
  for (int waited = 0; waited < seconds * 1000; waited += 2) {
    char buffer[65536];
    const ssize_t got = ::pread(output_, buffer, sizeof buffer, 0);
    if (got > 0 &&
        std::string(buffer, static_cast<std::size_t>(got)).find(text) != std::string::npos) {
      return true;
    }
    ::usleep(2000);
  }
  return false;
}

void BackgroundRun::signal(int number) {
  ::kill(pid_, number);
}

RunResult BackgroundRun::finish() {
  const pid_t child = pid_;
  pid_ = -1;
  const int out = ::dup(output_);
  const int err = ::dup(error_);
  return collect(child, out, err);
}

}  // namespace e2e
