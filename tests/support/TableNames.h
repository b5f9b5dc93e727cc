// The tables of an open file, by name, for tests that look at every table.
#pragma once

#include <string>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::testing {

inline std::vector<std::string> tableNames(jet::Connection& c) {
  std::vector<std::string> names;
  for (const auto& row :
       c.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"))
    names.push_back(row.at(0).asText());
  return names;
}

}  // namespace orvalis::testing
