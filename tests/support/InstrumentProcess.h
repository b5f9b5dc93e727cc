// yarvix-instrument run as its own program, as a person runs it: a child
// process whose first line of output is the device path, stopped with
// SIGTERM as Ctrl+C stops it. Its standard input is the operator's keyboard:
// type() sends it one command line.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace orvalis::testing {

class InstrumentProcess {
 public:
  InstrumentProcess(const char* program, const std::vector<std::string>& args) {
    int out[2];
    int in[2];
    // Close-on-exec, so that a second instrument started beside this one holds
    // none of this one's ends.
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    if (::pipe2(in, O_CLOEXEC) != 0) {
      ::close(out[0]);
      ::close(out[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(in[0], STDIN_FILENO);
      std::vector<char*> argv{const_cast<char*>(program)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    keyboard_ = in[1];
    if (FILE* stream = ::fdopen(out[0], "r")) {
      // Unbuffered: a line is taken off the pipe only when read, so waiting
      // on the pipe for the next one never misses one held in a buffer.
      std::setvbuf(stream, nullptr, _IONBF, 0);
      char line[512] = {};
      if (std::fgets(line, sizeof line, stream)) {
        devicePath_ = line;
        while (!devicePath_.empty() && (devicePath_.back() == '\n' || devicePath_.back() == '\r'))
          devicePath_.pop_back();
      }
      stream_ = stream;
    }
  }
  ~InstrumentProcess() {
    if (keyboard_ >= 0) ::close(keyboard_);
    if (pid_ > 0) {
      // A stopped instrument takes its Ctrl+C only once it runs again.
      if (stopped_) ::kill(pid_, SIGCONT);
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (stream_) std::fclose(stream_);
  }
  InstrumentProcess(const InstrumentProcess&) = delete;
  InstrumentProcess& operator=(const InstrumentProcess&) = delete;
  const std::string& devicePath() const { return devicePath_; }
  // Kills the instrument at once, as pulling its plug does: no reply to the
  // command under way and no more polls.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  // Stops the instrument where it stands, as a hung instrument does: its
  // line stays open, but it neither polls nor answers.
  void stop() {
    if (pid_ > 0 && !stopped_ && ::kill(pid_, SIGSTOP) == 0) {
      // Stopped once the system says so, not when the signal was sent.
      int status = 0;
      ::waitpid(pid_, &status, WUNTRACED);
      stopped_ = true;
    }
  }
  // A stopped instrument runs on.
  void resume() {
    if (pid_ > 0 && stopped_ && ::kill(pid_, SIGCONT) == 0) stopped_ = false;
  }

  // Waits until the instrument says on its output that it took `line`
  // ("taken: LINE"); false when it refused it or said nothing in `seconds`.
  bool waitTaken(const std::string& line, int seconds = 30) {
    if (!stream_) return false;
    const int fd = ::fileno(stream_);
    for (int waited = 0; waited < seconds * 10;) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) {
        ++waited;
        continue;
      }
      char text[512] = {};
      if (!std::fgets(text, sizeof text, stream_)) return false;
      std::string said = text;
      while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
      if (said == "taken: " + line) return true;
      if (said == "refused: " + line) return false;
    }
    return false;
  }

  // One line typed at the instrument's keyboard. The instrument takes it on
  // its own time: a caller that needs it done waits for what it changes.
  bool type(const std::string& line) {
    const std::string text = line + "\n";
    return keyboard_ >= 0 && ::write(keyboard_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

 private:
  pid_t pid_ = -1;
  bool stopped_ = false;
  int keyboard_ = -1;
  FILE* stream_ = nullptr;
  std::string devicePath_;
};

}  // namespace orvalis::testing
