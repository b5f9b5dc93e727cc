// Runs a program on a pseudo-terminal of 80 x 25, as an operator's terminal
// would, and keeps what it shows in a ScreenGrid.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <sys/types.h>

#include "ScreenGrid.h"

namespace orvalis::testing {

class PtyProgram {
 public:
  using Env = std::vector<std::pair<std::string, std::string>>;

  PtyProgram(const std::string& program, const std::vector<std::string>& args, const Env& env);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Reads what the program writes until the condition holds or the time is up.
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
  bool waitForText(const std::string& utf8, std::chrono::milliseconds timeout);
  void type(const std::string& keys);
  void signal(int signal);
  // The exit code, 128 + the signal when one ended it, or -1 when it still runs.
  int waitExit(std::chrono::milliseconds timeout);

  const ScreenGrid& screen() const { return screen_; }
  const std::string& output() const { return output_; }

 private:
  void pump(int timeoutMs);

  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = -1;
  ScreenGrid screen_;
  std::string output_;
};

}  // namespace orvalis::testing
