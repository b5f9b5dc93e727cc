// The targets the ordinary builds link into the test of stored inputs.
#include "FuzzTarget.h"

#include <map>
#include <string>

namespace orvalis::fuzz {
namespace {

std::map<std::string, Target>& targets() {
  static std::map<std::string, Target> all;
  return all;
}

}  // namespace

bool registerTarget(const char* name, Target target) {
  targets()[name] = target;
  return true;
}

Target findTarget(const char* name) {
  const auto found = targets().find(name);
  return found == targets().end() ? nullptr : found->second;
}

}  // namespace orvalis::fuzz
