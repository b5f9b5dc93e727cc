// Taking a settings text as a Boolean or an integer, the way the start-up
// passes do: a text that does not convert raises SettingsValueError with the
// number and description of the conversion error, which the pass reports.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvalis {

class SettingsValueError : public std::runtime_error {
 public:
  SettingsValueError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// Error numbers and descriptions of a failed conversion.
inline constexpr int kTypeMismatch = 13;  // "Type mismatch"
inline constexpr int kOverflow = 6;       // "Overflow"

bool settingAsBoolean(const std::string& text);
std::int16_t settingAsInt16(const std::string& text);
std::int32_t settingAsInt32(const std::string& text);

}  // namespace orvalis
