// The number and description of a failure of the audiometric store, as its
// error boxes show them.
#pragma once

#include <exception>
#include <string>

#include "jet/DbError.h"
#include "shell/helpers/NumberedError.h"

namespace orvalis::audiometry {

// prefix + description + ". " + number.
inline std::string storeErrorText(const std::string& prefix, const std::exception& e) {
  long number = 0;
  std::string description = e.what();
  if (auto* db = dynamic_cast<const jet::DbError*>(&e)) {
    number = db->number();
    description = db->description();
  } else if (auto* numbered = dynamic_cast<const NumberedError*>(&e)) {
    number = numbered->number();
  }
  return prefix + description + ". " + std::to_string(number);
}

}  // namespace orvalis::audiometry
