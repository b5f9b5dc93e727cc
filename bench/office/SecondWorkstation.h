// The second workstation of the two-workstation benchmarks: the benchmark
// program itself run again as a process of its own on the same office file,
// committing as a colleague does while the first one reads:
//
//   <benchmark> --second-workstation DATABASE payments PAUSE_MS
//       a payment booked for some client, then a pause, again and again
//   <benchmark> --second-workstation DATABASE clients PAUSE_MS
//       a client's city saved, then a pause, again and again
//   <benchmark> --second-workstation DATABASE hold 0
//       the file's write lock taken and held
//
// until its standard input closes; it then prints how long its saves took
// from their start to their commit, and of that how long the slowest one
// waited for another connection's lock and how long its commit took to
// write and flush the log to disk ("saves N median M p99 P max X (waited W,
// commit C); longest wait L, longest commit K", in ms).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sqlite3.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "jet/Transaction.h"
#include "office/services/ClientAccount.h"

extern "C" char** environ;

namespace orvalis::bench {

inline int runSecondWorkstation(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string what = argv[3];
  const int pauseMs = std::atoi(argv[4]);
  auto db = jet::Connection::openFile(argv[2]);
  ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  auto stopped = [] {
    char c;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    return n == 0;
  };
  if (what == "hold") {
    jet::Transaction held(*db);
    std::printf("held\n");
    std::fflush(stdout);
    pollfd in{STDIN_FILENO, POLLIN, 0};
    while (!stopped()) ::poll(&in, 1, 1000);
    return 0;
  }
  std::mt19937 random(7);
  const auto clients = db->scalar("SELECT MAX(CliCode) FROM Client").asInteger();
  // Where a save's time goes: waiting for the lock (the lock-wait observer
  // says when it begins and ends) and its commit (from the commit hook on).
  using Clock = std::chrono::steady_clock;
  static Clock::time_point waitBegan, commitBegan;
  static double waited = 0;
  jet::ConnectionRegistry::setLockWaitObserver([](bool waiting) {
    if (waiting)
      waitBegan = Clock::now();
    else
      waited += std::chrono::duration<double, std::milli>(Clock::now() - waitBegan).count();
  });
  sqlite3_commit_hook(db->database().getHandle(), [](void*) { commitBegan = Clock::now(); return 0; }, nullptr);
  struct Save {
    double ms, waited, commit;
  };
  std::vector<Save> saves;
  std::printf("started\n");
  std::fflush(stdout);
  for (int n = 0; !stopped(); ++n) {
    const std::int64_t client = std::uniform_int_distribution<std::int64_t>(1, clients)(random);
    const auto start = Clock::now();
    waited = 0;
    commitBegan = start;
    if (what == "payments") {
      office::PaymentRecord payment;
      payment.cliCode = client;
      payment.amount = 250000;
      payment.comments = "bench";
      office::savePayment(*db, payment);
    } else {
      jet::Transaction save(*db);
      db->update("Client", {{"CliCity", "City " + std::to_string(n % 100)}}, "CliCode", jet::Value(client));
      save.commit();
    }
    const auto end = Clock::now();
    saves.push_back({std::chrono::duration<double, std::milli>(end - start).count(), waited,
                     std::chrono::duration<double, std::milli>(end - commitBegan).count()});
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  if (saves.empty()) saves.push_back({0, 0, 0});
  std::sort(saves.begin(), saves.end(), [](const Save& a, const Save& b) { return a.ms < b.ms; });
  auto at = [&](double share) { return saves[std::min(saves.size() - 1, static_cast<std::size_t>(share * saves.size()))].ms; };
  double longestWait = 0, longestCommit = 0;
  for (const Save& s : saves) {
    longestWait = std::max(longestWait, s.waited);
    longestCommit = std::max(longestCommit, s.commit);
  }
  std::printf("saves %zu median %.2f p99 %.2f max %.2f (waited %.2f, commit %.2f); longest wait %.2f, longest commit %.2f\n",
              saves.size(), at(0.5), at(0.99), saves.back().ms, saves.back().waited, saves.back().commit, longestWait,
              longestCommit);
  return 0;
}

// Starts the second workstation on the file; stop() ends it and gives its report.
class SecondWorkstation {
 public:
  SecondWorkstation(const std::string& database, const std::string& what, int pauseMs) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    const std::string pause = std::to_string(pauseMs);
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--second-workstation"),
                    const_cast<char*>(database.c_str()), const_cast<char*>(what.c_str()),
                    const_cast<char*>(pause.c_str()), nullptr};
    if (::posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    readLine();  // "held" or "started"
  }
  ~SecondWorkstation() { stop(); }
  std::string stop() {
    if (input_ >= 0) {
      ::close(input_);
      input_ = -1;
      report_ = readLine();
      int status = 0;
      if (pid_ > 0) ::waitpid(pid_, &status, 0);
      pid_ = 0;
    }
    return report_;
  }

 private:
  std::string readLine() {
    std::string line;
    char c;
    while (output_ >= 0 && ::read(output_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  pid_t pid_ = 0;
  int input_ = -1;
  int output_ = -1;
  std::string report_;
};

}  // namespace orvalis::bench
