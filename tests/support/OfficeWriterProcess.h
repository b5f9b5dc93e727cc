// orvalis-office-writer run as its own process on the test's office file:
// another workstation's commits, or another program holding the file's
// write lock for as long as a HeldOfficeLock lives. The suites that use it
// define ORVALIS_OFFICE_WRITER as the program's path.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

extern "C" char** environ;

namespace orvalis::testing {

// Runs the statements in the other process, each committed there; true
// when it did them all.
inline bool commitFromAnotherProcess(const std::string& database, const std::vector<std::string>& statements) {
  std::vector<char*> argv{const_cast<char*>(ORVALIS_OFFICE_WRITER), const_cast<char*>(database.c_str())};
  for (const std::string& s : statements) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What another workstation reads: the first column of the statement's
// first row, as text, read in a process of its own that opens the office
// and closes it again. None when it could not read it.
inline std::optional<std::string> readFromAnotherProcess(const std::string& database, const std::string& sql) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  char* argv[] = {const_cast<char*>(ORVALIS_OFFICE_WRITER), const_cast<char*>(database.c_str()),
                  const_cast<char*>("--print"), const_cast<char*>(sql.c_str()), nullptr};
  pid_t pid = 0;
  const bool started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; started && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (!started || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  if (!said.empty() && said.back() == '\n') said.pop_back();
  return said;
}

// Another program holding the office file's write lock while this lives.
class HeldOfficeLock {
 public:
  explicit HeldOfficeLock(const std::string& database) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(ORVALIS_OFFICE_WRITER), const_cast<char*>(database.c_str()),
                    const_cast<char*>("--hold"), nullptr};
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    release_ = in[1];
    char said[8] = {};
    held_ = pid_ > 0 && ::read(out[0], said, 4) == 4 && std::string(said, 4) == "held";
    ::close(out[0]);
  }
  ~HeldOfficeLock() { release(); }
  // The other program lets the lock go and ends.
  void release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    pid_ = 0;
  }
  HeldOfficeLock(const HeldOfficeLock&) = delete;
  HeldOfficeLock& operator=(const HeldOfficeLock&) = delete;
  bool held() const { return held_; }

 private:
  pid_t pid_ = 0;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace orvalis::testing
