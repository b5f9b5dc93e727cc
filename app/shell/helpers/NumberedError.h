// An error that carries a number of its own besides its description (a grid
// cell out of range is 381), so error boxes can show both.
#pragma once

#include <stdexcept>
#include <string>

namespace orvalis {

class NumberedError : public std::runtime_error {
 public:
  NumberedError(long number, const std::string& description) : std::runtime_error(description), number_(number) {}
  long number() const { return number_; }

 private:
  long number_;
};

}  // namespace orvalis
