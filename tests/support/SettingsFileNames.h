// The section and key names a settings file holds, in file order, read from
// its lines as the settings reader reads them ("[Section]" on a line of its
// own, "Key=value" beneath), so that a test can visit every value the file
// holds through the program's own reader.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace orvalis::testing {

struct SettingsSection {
  std::string name;
  std::vector<std::string> keys;
};

inline std::vector<SettingsSection> settingsFileNames(const std::filesystem::path& file) {
  std::vector<SettingsSection> sections;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] == '[') {
      if (const std::size_t close = line.find(']', first + 1); close != std::string::npos) {
        sections.push_back({line.substr(first + 1, close - first - 1), {}});
        continue;
      }
    }
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos && !sections.empty()) sections.back().keys.push_back(line.substr(0, eq));
  }
  return sections;
}

}  // namespace orvalis::testing
