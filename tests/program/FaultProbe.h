// orvalis-fault-probe run as its own process with the fault-injection
// library loaded ahead of the C library, for the tests that break the
// program's file work: how it ended and the boxes it showed. The test names
// the two programs in ORVALIS_FAULT_PROBE and ORVALIS_FAULT_LIBRARY.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace orvalis::testing {

struct ProbeRun {
  bool killed = false;  // ended by SIGKILL, as the fault asked
  int exitCode = -1;
  std::string output;   // the "box: " lines
  int boxes(const std::string& part) const {
    int n = 0;
    for (std::size_t at = 0; (at = output.find("box: ", at)) != std::string::npos; ++at) {
      const std::size_t end = output.find('\n', at);
      if (output.substr(at, end - at).find(part) != std::string::npos) ++n;
    }
    return n;
  }
};

// orvalis-fault-probe FOLDER STEPS..., with the fault library loaded and the
// variables given.
inline ProbeRun runProbe(const std::filesystem::path& folder, const std::vector<std::string>& steps,
                         const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("LD_PRELOAD", ORVALIS_FAULT_LIBRARY, 1);
    // The library comes before the sanitizers' runtime in a sanitizer build.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
      ::setenv("ASAN_OPTIONS", (std::string(asan) + ":verify_asan_link_order=0").c_str(), 1);
    for (int n = 1; n <= 9; ++n)
      ::setenv(("TOVREX_COM" + std::to_string(n)).c_str(), (folder / "missing/ttyCOM").c_str(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<std::string> args{ORVALIS_FAULT_PROBE, folder.string()};
    args.insert(args.end(), steps.begin(), steps.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ProbeRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace orvalis::testing
