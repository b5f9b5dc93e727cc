// orvalis-test-run NAME=value... program [argument...]
//
// Starts one test program as `env` would, inside a temporary folder of its
// own: TMPDIR names the folder, and the folder goes when the program ends,
// with whatever the program or the processes it started left in it. A test
// whose process ends without its destructors (an `_exit` in a child, a crash,
// a case that kills the program it drives) would otherwise leave an office
// folder of tens of megabytes behind at every run, and a run fills the disk.
//
// The program's own exit status comes back as this launcher's; a program
// ended by a signal ends the launcher with the same signal, so ctest reports
// it as it would have.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

pid_t child = 0;

void passOn(int signal) {
  if (child > 0) ::kill(child, signal);
}

// A test may leave a folder it made read-only (a full or locked disk is
// shown that way); the owner takes its rights back before the removal.
void removeWhatever(const fs::path& folder) {
  std::error_code ec;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(folder, ec);
  if (ec) std::fprintf(stderr, "orvalis-test-run: %s was not removed: %s\n", folder.c_str(), ec.message().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  for (; first < argc && std::strchr(argv[first], '=') != nullptr; ++first) ::putenv(argv[first]);
  if (first >= argc) {
    std::fprintf(stderr, "usage: orvalis-test-run [NAME=value...] program [argument...]\n");
    return 127;
  }

  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvalis-run-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("orvalis-test-run: mkdtemp");
    return 127;
  }
  ::setenv("TMPDIR", pattern.c_str(), 1);

  struct sigaction action {};
  action.sa_handler = passOn;
  ::sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaction(signal, &action, nullptr);

  child = ::fork();
  if (child < 0) {
    std::perror("orvalis-test-run: fork");
    removeWhatever(pattern);
    return 127;
  }
  if (child == 0) {
    ::execvp(argv[first], argv + first);
    std::fprintf(stderr, "orvalis-test-run: %s: %s\n", argv[first], std::strerror(errno));
    ::_exit(127);
  }

  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  removeWhatever(pattern);
  // ORVALIS_TEST_TIMES names a file each run adds a line to: the processor
  // seconds the program and what it started took, user and system, then
  // the command; scripts/time-cold-run sums them to find the costly tests.
  if (const char* times = std::getenv("ORVALIS_TEST_TIMES"); times && *times) {
    rusage used{};
    ::getrusage(RUSAGE_CHILDREN, &used);
    if (FILE* file = std::fopen(times, "a")) {
      std::string line = std::to_string(used.ru_utime.tv_sec + used.ru_utime.tv_usec / 1e6) + " " +
                         std::to_string(used.ru_stime.tv_sec + used.ru_stime.tv_usec / 1e6);
      for (int i = first; i < argc; ++i) line.append(" ").append(argv[i]);
      line += "\n";
      std::fputs(line.c_str(), file);
      std::fclose(file);
    }
  }

  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    // The program's own core, if any, is already written: this one is not.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return 128 + signal;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
