// yarvix-instrument run as its own program, as a person runs it: a child
// process whose first line of output is the device path, stopped with
// SIGTERM as Ctrl+C stops it.
#pragma once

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
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv{const_cast<char*>(program)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    if (FILE* stream = ::fdopen(out[0], "r")) {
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
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (stream_) std::fclose(stream_);
  }
  InstrumentProcess(const InstrumentProcess&) = delete;
  InstrumentProcess& operator=(const InstrumentProcess&) = delete;
  const std::string& devicePath() const { return devicePath_; }

 private:
  pid_t pid_ = -1;
  FILE* stream_ = nullptr;
  std::string devicePath_;
};

}  // namespace orvalis::testing
