// The folder of the running program's executable: where the libraries it
// loads at run time (the driver, the DSL library, the NAL calculator) are
// looked for first. Empty when it cannot be read.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace orvalis {

inline std::filesystem::path programDirectory() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

// Where a library the program loads at run time lies: beside the program, or
// in the build's bin folder beside the folder of a test program. Empty when
// the program's folder cannot be read.
inline std::vector<std::string> pathsBesideProgram(const char* fileName) {
  const auto dir = programDirectory();
  if (dir.empty()) return {};
  return {(dir / fileName).string(), (dir.parent_path() / "bin" / fileName).string()};
}

}  // namespace orvalis
