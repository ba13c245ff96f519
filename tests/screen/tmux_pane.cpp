// SPDX-License-Identifier: MIT
#include "screen/tmux_pane.h"

#include <fcntl.h>
#include <signal.h>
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

std::vector<std::string> splitRows(const std::string& capture, int count) {
  std::vector<std::string> rows;
  std::istringstream lines(capture);
  std::string line;
  while (std::getline(lines, line)) {
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  rows.resize(static_cast<std::size_t>(count));
  return rows;
}

void writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) {
      return;
    }
    done += static_cast<std::size_t>(put);
  }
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
  const std::string fifo = folder + "/input.fifo";
  {
    std::string command;
    for (const std::string& word : options.launcher) {
      command += quoted(word) + " ";
    }
    command += quoted(converter);
    if (options.redirectStreams) {
      command += " >stdout.txt 2>stderr.txt";
    }
    if (options.feed) {
      command += " <" + quoted(fifo);
    }
    std::ofstream pane(script);
    pane << "cd " << quoted(folder) << " || exit 1\n"
         << "unset LC_ALL LC_CTYPE LANGUAGE LANG LOCPATH\n";
    if (!options.locale.empty()) {
      pane << "export LANG=" << quoted(options.locale) << "\n";
    }
    if (!options.localePath.empty()) {
      pane << "export LOCPATH=" << quoted(options.localePath) << "\n";
    }
    if (!options.term.empty()) {
      pane << "export TERM=" << quoted(options.term) << "\n";
    }
    pane << command << "\n"
         << "echo $? >status.tmp && mv status.tmp status.txt\n"
         << "printf '%s' '" << promptMarker << "'\n"
         << "exec sleep 600\n";
  }
  if (options.feed && ::mkfifo(fifo.c_str(), 0600) != 0) {
    return result;
  }
  // The client's own environment decides nothing in the pane, but a test run
  // from inside tmux must not look like a nested session.
  ::unsetenv("TMUX");
  if (run(server.command({"new-session", "-d", "-s", "run", "-x", std::to_string(options.columns),
                          "-y", std::to_string(options.rows), "/bin/sh " + quoted(script)})) != 0) {
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string capture;
  if (options.feed) {
    // Opening for writing succeeds once the converter has the pipe open.
    ::signal(SIGPIPE, SIG_IGN);
    int input = -1;
    while (input < 0 && std::chrono::steady_clock::now() < deadline) {
      input = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (input < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    if (input < 0) {
      return result;
    }
    ::fcntl(input, F_SETFL, 0);
    writeAll(input, options.feed->first);
    while (std::chrono::steady_clock::now() < deadline &&
           !(run(server.command({"capture-pane", "-p", "-t", "run"}), &capture) == 0 &&
             capture.find(options.feed->waitFor) != std::string::npos)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run(server.command({"resize-window", "-t", "run", "-x", std::to_string(options.feed->columns),
                        "-y", std::to_string(options.feed->rows)}));
    writeAll(input, options.feed->rest);
    ::close(input);
  }
  // The marker comes through the same terminal after everything the
  // converter wrote, so once tmux shows it, it has drawn all of that.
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
  result.rows = splitRows(capture, options.feed ? options.feed->rows : options.rows);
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
