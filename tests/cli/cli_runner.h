// Runs clipweaver-cli as a child process with stdin from /dev/null (or a given text), collecting
// stdout and stderr and the exit code; optionally sends SIGINT once a condition
// on what it printed holds, or after a time, and tells how long it took to exit then.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace cw::test {

struct TCliRun {
  int ExitCode = -1;
  int KilledBy = 0;  // the signal that ended the program without its own exit
  std::string Out;
  std::string Err;
  // From the timed signal to the program's exit (negative: no timed signal was sent).
  double SecondsAfterSignal = -1;
};

struct TCliOptions {
  std::vector<std::pair<std::string, std::string>> Environment;
  // Ctrl-C (or `Signal`) once stdout holds this many lines (0: never).
  int InterruptAfterLines = 0;
  int Signal = SIGINT;
  // Ctrl-C (or `Signal`) this long after the program has taken over the signal
  // (its handler is in place; negative: never). Before that the system is still
  // starting the program, which on a busy machine takes a good part of a second.
  std::chrono::milliseconds InterruptAfter{-1};
};

inline std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  return text;
}

// Whether process `id` has a handler for `signal` (the SigCgt mask of /proc/<id>/status).
inline bool Catches(pid_t id, int signal) {
  std::ifstream status("/proc/" + std::to_string(id) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// `input` is the standard input: this text, then its end (empty: /dev/null).
inline TCliRun RunCli(const std::vector<std::string>& arguments, const TCliOptions& options = {},
                      const std::string& input = "") {
  TCliRun run;
  int out[2], err[2], in[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe(in) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(input.empty() ? null : in[0], STDIN_FILENO);
    close(in[1]);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    for (const auto& [name, value] : options.Environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    const std::string program = std::string(CLIPWEAVER_BINARY_DIR) + "/clipweaver-cli";
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  close(in[0]);
  // The input fits in the pipe's buffer: written at once, then its end. A child
  // that ended before reading it must not take the test along (SIGPIPE).
  if (!input.empty()) {
    signal(SIGPIPE, SIG_IGN);
    const ssize_t wrote = write(in[1], input.data(), input.size());
    (void)wrote;
  }
  close(in[1]);
  std::thread errors([&] { run.Err = ReadAll(err[0]); });
  std::chrono::steady_clock::time_point signalled{};
  std::thread timer;
  if (options.InterruptAfter.count() >= 0)
    timer = std::thread([&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!Catches(child, options.Signal) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::this_thread::sleep_for(options.InterruptAfter);
      signalled = std::chrono::steady_clock::now();
      kill(child, options.Signal);
    });
  char buffer[4096];
  ssize_t got;
  bool interrupted = false;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
    run.Out.append(buffer, static_cast<size_t>(got));
    if (!interrupted && options.InterruptAfterLines > 0) {
      int lines = 0;
      for (char c : run.Out) lines += c == '\n';
      if (lines >= options.InterruptAfterLines) {
        kill(child, options.Signal);
        interrupted = true;
      }
    }
  }
  int status = 0;
  if (timer.joinable()) timer.join();  // before the wait: the child's id is not reused meanwhile
  waitpid(child, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (signalled != std::chrono::steady_clock::time_point{})
    run.SecondsAfterSignal = std::chrono::duration<double>(end - signalled).count();
  errors.join();
  close(out[0]);
  close(err[0]);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.KilledBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace cw::test
