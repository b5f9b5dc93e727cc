#include "sim/ModelProfile.h"

namespace orvalis::sim {

ModelTable& ModelTable::shared() {
  static ModelTable table = [] {
    ModelTable t;
    t.add(ModelProfile{});
    return t;
  }();
  return table;
}

void ModelTable::add(ModelProfile profile) {
  const std::string name = profile.name;
  profiles_[name] = std::move(profile);
}

const ModelProfile* ModelTable::find(const std::string& name) const {
  const auto it = profiles_.find(name);
  return it == profiles_.end() ? nullptr : &it->second;
}

std::vector<std::string> ModelTable::names() const {
  std::vector<std::string> result;
  for (const auto& [name, profile] : profiles_) result.push_back(name);
  return result;
}

}  // namespace orvalis::sim
