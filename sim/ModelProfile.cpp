/*
 * Keeps one table of profiles by name for the whole process, created on first use with the default
 * profile in it.
 */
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
  // Copied before the move, which may empty the profile's own name.
  const std::string name = profile.name;
  profiles_[name] = std::move(profile);
}

const ModelProfile* ModelTable::find(const std::string& name) const {
  const auto it = profiles_.find(name);
  return it == profiles_.end() ? nullptr : &it->second;
}

}  // namespace orvalis::sim
