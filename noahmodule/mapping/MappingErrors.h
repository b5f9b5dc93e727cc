// Failures inside the record mapping and how they reach a message box: a
// number and a description, whether they come from the office database, the
// NOAH platform or a conversion here.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvalis::noahmodule {

// The conversion failures, numbered as the program's messages number them.
inline constexpr std::int32_t kOverflow = 6;
inline constexpr std::int32_t kSubscriptOutOfRange = 9;
inline constexpr std::int32_t kTypeMismatch = 13;
inline constexpr std::int32_t kApplicationError = 440;  // any other failure

class MappingError : public std::runtime_error {
 public:
  MappingError(std::int32_t number, std::string description)
      : std::runtime_error(description), number_(number), description_(std::move(description)) {}
  std::int32_t number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  std::int32_t number_;
  std::string description_;
};

[[noreturn]] void throwOverflow();

// The office refused the command (found damaged, busy with another
// workstation's save), and that has been said in its one box: the command
// stops, with nothing more said.
class OfficeRefusalSaid : public std::runtime_error {
 public:
  explicit OfficeRefusalSaid(const std::string& what) : std::runtime_error(what) {}
};

struct Failure {
  std::int32_t number = 0;
  std::string description;
};

// The failure being handled; call only inside a catch block.
Failure currentFailure();

// Rethrows the failure being handled when it is the office refusing a
// write for a cause that refuses every later write too (damaged, read-only,
// full, a failing disk, locked past the wait), or a refusal said already:
// the run stops there with one box rather than a box a record. Call only
// inside a catch block.
void rethrowIfOfficeRefused();
// Rethrows the failure being handled when it is another workstation
// holding the office past the wait. Call only inside a catch block.
void rethrowIfOfficeBusy();

// A real value rounded to the nearest whole number, halves to even, as a
// signed 16-bit value; an overflow error when it does not fit.
std::int16_t roundToInt16(double value);
// A whole number as a signed 16-bit value; an overflow error when it does not fit.
std::int16_t checkedInt16(std::int64_t value);

}  // namespace orvalis::noahmodule
