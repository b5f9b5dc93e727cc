/*
 * Starts a program on its own pseudo-terminal and talks to it through the master side. No thread
 * reads in the background: output is taken in only while one of the wait methods runs, through
 * pump, which gives the same bytes to the raw log and to the screen. status_ stays negative until
 * waitExit has collected the child's end.
 */
#include "PtyProgram.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvalis::testing {

PtyProgram::PtyProgram(const std::string& program, const std::vector<std::string>& args, const Env& env) {
  winsize size {};
  size.ws_col = ScreenGrid::kColumns;
  size.ws_row = ScreenGrid::kRows;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit leaves the exit handlers and buffered output copied
    // from the parent alone.
    _exit(127);
  }
}

PtyProgram::~PtyProgram() {
  // Once waitExit has collected the child, its pid may belong to another process and must not be
  // signalled.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProgram::pump(int timeoutMs) {
  if (master_ < 0) return;
  pollfd pfd {master_, POLLIN, 0};
  if (poll(&pfd, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    output_.append(buffer, static_cast<std::size_t>(n));
    screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  } else if (pfd.revents & (POLLHUP | POLLERR)) {
    // The program has closed its side; nothing more will come.
    usleep(1000);
  }
}

bool PtyProgram::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so one that already holds succeeds even with a zero
  // timeout.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump(20);
  }
  return true;
}

bool PtyProgram::waitForText(const std::string& utf8, std::chrono::milliseconds timeout) {
  return waitFor([&] { return screen_.contains(utf8); }, timeout);
}

void PtyProgram::type(const std::string& keys) {
  ssize_t ignored = write(master_, keys.data(), keys.size());
  (void)ignored;
}

void PtyProgram::signal(int signal) { kill(pid_, signal); }

int PtyProgram::waitExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (status_ < 0) {
    int raw = 0;
    pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      // A program ended by SIGKILL, signal 9, gives 137.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    // Reading goes on during the wait, because a program blocked on a full terminal buffer would
    // not end.
    pump(10);
  }
  // Whatever the program wrote before it ended.
  for (int i = 0; i < 20; ++i) pump(5);
  return status_;
}

}  // namespace orvalis::testing
