// How long an import run's end takes: from the last title line it shows
// before "The Import operation is completed..." to that one (its last
// commit, its closing log entries and its wait until the disk holds the log
// and the office). Fed by the benchmarks' stand-ins for the import windows.
#pragma once

#include <chrono>
#include <string>

namespace orvalis::bench {

class ClosingTimer {
 public:
  void title(const std::string& text) {
    const auto now = std::chrono::steady_clock::now();
    if (text == "The Import operation is completed...")
      closingMs_ = std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
  }
  double closingMs() const { return closingMs_; }

 private:
  std::chrono::steady_clock::time_point last_;
  double closingMs_ = 0;
};

}  // namespace orvalis::bench
