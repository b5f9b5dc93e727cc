// What an import's log names: the texts its entries hold between two known
// parts, for the tests that set them beside what the office holds.
#pragma once

#include <string>
#include <vector>

namespace orvalis::testing {

// Every text between `start` and `end` in the log, in order.
inline std::vector<std::string> named(const std::string& log, const std::string& start, const std::string& end) {
  std::vector<std::string> names;
  for (auto at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
    const auto from = at + start.size();
    names.push_back(log.substr(from, log.find(end, from) - from));
  }
  return names;
}

}  // namespace orvalis::testing
