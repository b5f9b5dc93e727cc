// Linked into a test program whose tests break the program's file work in
// its own process (an input and output error at the office's write, armed
// at the moment the test is about through ORVALIS_FAULT_FAIL): the program
// runs with the fault-injection library loaded ahead of the C library.
// Started without it (by ctest, gtest's discovery or a person), it starts
// itself again with it, once, before any test runs. The library does
// nothing while no fault is asked for.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool faultLibraryLoaded() { return ::dlopen(ORVALIS_FAULT_LIBRARY, RTLD_LAZY | RTLD_NOLOAD) != nullptr; }

// The arguments the program was started with.
std::vector<std::string> ownArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\0', at);
    arguments.push_back(all.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return arguments;
}

const bool startedWithTheLibrary = [] {
  if (faultLibraryLoaded() || std::getenv("ORVALIS_FAULT_LIBRARY_TRIED")) return faultLibraryLoaded();
  ::setenv("ORVALIS_FAULT_LIBRARY_TRIED", "1", 1);
  const char* preload = std::getenv("LD_PRELOAD");
  ::setenv("LD_PRELOAD",
           (std::string(ORVALIS_FAULT_LIBRARY) + (preload && *preload ? std::string(":") + preload : "")).c_str(), 1);
  // The library comes before the sanitizers' runtime in a sanitizer build.
  const char* asan = std::getenv("ASAN_OPTIONS");
  ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
  std::vector<std::string> arguments = ownArguments();
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv("/proc/self/exe", argv.data());
  return false;  // not started again: the tests that need the library say so
}();

}  // namespace

bool faultLibraryIsLoaded() { return startedWithTheLibrary; }
