// Starting the main program as a process of its own: detached, without
// arguments, not waited for.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis::noahmodule {

inline constexpr std::int32_t kFileNotFound = 53;
inline constexpr std::int32_t kPathNotFound = 76;
inline constexpr std::int32_t kPathFileAccessError = 75;

struct StartResult {
  std::int32_t number = 0;  // 0 when started
  std::string description;
  bool ok() const { return number == 0; }
};

StartResult startDetached(const std::string& program);

}  // namespace orvalis::noahmodule
