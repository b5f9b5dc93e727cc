// A program folder of a benchmark's own, in the temporary folder, removed
// with everything in it when the benchmark is done.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace orvalis::bench {

class ScratchHome {
 public:
  ScratchHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
    ::setenv("ORVALIS_HOME", path.c_str(), 1);
  }
  ~ScratchHome() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;
  std::filesystem::path path;
};

}  // namespace orvalis::bench
