// What an import's log names: the texts its entries hold between two known
// parts, for the tests that set them beside what the office holds.
#pragma once

#include <cctype>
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

// What a run's closing box says of its errors against what its log names:
// empty when the box counts the entries that name an error ("Error No: "),
// and the error that stopped the run, as the box gives it, is named once
// at most. The units a refusal turned away after it, or rolled back with
// the slice it ended, are no errors of their own.
inline std::string errorsNotAsLogged(const std::string& box, const std::string& log) {
  const std::string recorded = " errors were recorded.";
  const auto end = box.find(recorded);
  auto begin = end;
  while (begin != std::string::npos && begin > 0 && std::isdigit(static_cast<unsigned char>(box[begin - 1]))) --begin;
  const std::size_t counted = end == std::string::npos ? 0 : std::stoul(box.substr(begin, end - begin));
  const std::size_t logged = named(log, "Error No: ", "\r\n").size();
  std::string differs;
  if (counted != logged)
    differs += "the box counts " + std::to_string(counted) + " errors, the log names " + std::to_string(logged) + ". ";
  const auto stopped = box.find("Error No: ", box.find(" The import stopped "));
  if (box.find(" The import stopped ") != std::string::npos && stopped != std::string::npos) {
    const std::string refusal = box.substr(stopped, box.find(". ", stopped) + 2 - stopped);
    const std::size_t times = named(log, refusal, "\r\n").size();
    if (times > 1) differs += "'" + refusal + "' named " + std::to_string(times) + " times.";
  }
  return differs;
}

}  // namespace orvalis::testing
