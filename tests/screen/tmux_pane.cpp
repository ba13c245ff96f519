#include "screen/tmux_pane.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace screen {
namespace {

const char promptMarker[] = "PROMPT>";

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

bool isExecutable(const std::string& path) {
  return ::access(path.c_str(), X_OK) == 0;
}

// Runs a program with `arguments` and gives its exit status; its standard
// output lands in `output` when given.
int run(const std::vector<std::string>& arguments, std::string* output = nullptr) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return -1;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  std::string all;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
    all.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    return -1;
  }
  if (output != nullptr) {
    *output = all;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::vector<std::string> splitRows(const std::string& capture) {
  std::vector<std::string> rows;
  std::istringstream lines(capture);
  std::string line;
  while (std::getline(lines, line)) {
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  rows.resize(25);
  return rows;
}

// The tmux server of one test: its socket lives in the test's folder.
struct Server {
  std::string tmux;
  std::string socket;
  std::string config;

  std::vector<std::string> command(std::initializer_list<std::string> rest) const {
    std::vector<std::string> all = {tmux, "-u", "-S", socket, "-f", config};
    all.insert(all.end(), rest);
    return all;
  }
  ~Server() { run(command({"kill-server"})); }
};

}  // namespace

std::string tmuxPath() {
#ifdef TOLVEK_TMUX
  if (isExecutable(TOLVEK_TMUX)) {
    return TOLVEK_TMUX;
  }
#endif
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && isExecutable(folder + "/tmux")) {
      return folder + "/tmux";
    }
  }
  return std::string();
}

PaneResult runInPane(const std::string& converter, const std::string& folder,
                     const PaneOptions& options) {
  PaneResult result;
  Server server{tmuxPath(), folder + "/tmux.socket", folder + "/tmux.conf"};
  {
    std::ofstream config(server.config);
    config << "set -g status off\n"
           << "set -g default-shell /bin/sh\n"
           << "set -g history-limit 0\n";
  }
  // The pane's program: the converter as a shell would start it, then its
  // exit status, then a prompt.
  const std::string script = folder + "/pane.sh";
  {
    std::ofstream pane(script);
    pane << "cd " << quoted(folder) << " || exit 1\n"
         << "unset LC_ALL LC_CTYPE LANGUAGE\n"
         << "export LANG=C.UTF-8\n"
         << quoted(converter) << (options.redirectStreams ? " >stdout.txt 2>stderr.txt" : "")
         << "\n"
         << "echo $? >status.tmp && mv status.tmp status.txt\n"
         << "printf '%s' '" << promptMarker << "'\n"
         << "exec sleep 600\n";
  }
  // The client's own environment decides nothing in the pane, but a test run
  // from inside tmux must not look like a nested session.
  ::unsetenv("TMUX");
  if (run(server.command({"new-session", "-d", "-s", "run", "-x", "80", "-y", "25",
                          "/bin/sh " + quoted(script)})) != 0) {
    return result;
  }
  // The marker comes through the same terminal after everything the
  // converter wrote, so once tmux shows it, it has drawn all of that.
  std::string capture;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    struct stat info;
    if (::stat((folder + "/status.txt").c_str(), &info) == 0 &&
        run(server.command({"capture-pane", "-p", "-t", "run"}), &capture) == 0 &&
        capture.find(promptMarker) != std::string::npos) {
      result.finished = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  result.rows = splitRows(capture);
  for (int row = 0; row < static_cast<int>(result.rows.size()); ++row) {
    const std::size_t at = result.rows[row].find(promptMarker);
    if (at != std::string::npos) {
      // Columns count characters, not bytes: the text before the marker on
      // its row is ASCII in every test.
      result.promptRow = row + 1;
      result.promptColumn = static_cast<int>(at) + 1;
      result.rows[row].erase(at, sizeof promptMarker - 1);
      result.rows[row].erase(result.rows[row].find_last_not_of(' ') + 1);
      break;
    }
  }
  const std::string status = readAll(folder + "/status.txt");
  if (!status.empty()) {
    result.exitStatus = std::atoi(status.c_str());
  }
  return result;
}

}  // namespace screen
