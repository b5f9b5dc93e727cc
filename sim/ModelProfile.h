// What sets one simulated instrument apart from another, as data: the model
// code it answers with, its firmware version, its installed tests and any
// further options. Command handlers read the profile instead of testing for
// a model by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvalis::sim {

struct ModelProfile {
  std::string name = "Generic";
  std::int16_t modelCode = 0;
  std::uint16_t firmwareVersion = 0;
  std::vector<std::uint16_t> installedTests;
  std::map<std::string, std::int64_t> options;  // anything else a handler needs

  std::int64_t option(const std::string& key, std::int64_t fallback = 0) const {
    const auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
  }
};

// The profiles the simulator knows by name. Starts with the generic one; each
// part of the program that talks to an instrument adds the models it needs.
class ModelTable {
 public:
  static ModelTable& shared();
  void add(ModelProfile profile);
  // nullptr when the name is unknown.
  const ModelProfile* find(const std::string& name) const;

 private:
  std::map<std::string, ModelProfile> profiles_;
};

}  // namespace orvalis::sim
