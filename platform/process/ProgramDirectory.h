// The folder of the running program's executable: where the libraries it
// loads at run time (the driver, the DSL library, the NAL calculator) are
// looked for first. Empty when it cannot be read.
#pragma once

#include <filesystem>
#include <system_error>

namespace orvalis {

inline std::filesystem::path programDirectory() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace orvalis
