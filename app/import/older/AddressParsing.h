// The older program keeps an address as four free lines; the office keeps
// street, city, state and zip apart. The parts are found by position and by
// the shape of the words (US form: street, city, comma, state, zip), never by
// a list of places.
#pragma once

#include <string>

namespace orvalis::import {

struct ClientAddressParts {
  std::string street;
  std::string state;
  std::string zip;
  std::string city;
};

ClientAddressParts parseClientAddress(const std::string& address);

}  // namespace orvalis::import
