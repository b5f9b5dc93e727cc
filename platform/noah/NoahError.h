// The failure of a call into the NOAH platform: the platform's error number
// and its description, as the caller's message box shows them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvalis::noah {

class NoahError : public std::runtime_error {
 public:
  NoahError(std::int32_t number, std::string description)
      : std::runtime_error(description), number_(number), description_(std::move(description)) {}
  std::int32_t number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  std::int32_t number_;
  std::string description_;
};

// The numbers the platform answers with (the COM results of the original
// platform, as signed 32-bit values).
inline constexpr std::int32_t kNoahFailed = static_cast<std::int32_t>(0x80004005u);        // unspecified failure
inline constexpr std::int32_t kNoahInvalidArgument = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kNoahIndexOutOfRange = static_cast<std::int32_t>(0x8002000Bu);
inline constexpr std::int32_t kNoahCannotConvert = static_cast<std::int32_t>(0x80040200u);
inline constexpr std::int32_t kNoahNotInstalled = 429;  // the component cannot be created

}  // namespace orvalis::noah
