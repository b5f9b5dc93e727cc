// The host's class registry: which library serves which class id. A module
// library registers itself (its class id to its own path) and removes itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "noah/host/HostHome.h"

namespace orvalis::noah {

void registerClass(const std::string& classId, const std::string& libraryPath,
                   const std::filesystem::path& home = hostHome());
// False when the class id was not registered.
bool unregisterClass(const std::string& classId, const std::filesystem::path& home = hostHome());
std::optional<std::string> classLibrary(const std::string& classId, const std::filesystem::path& home = hostHome());

}  // namespace orvalis::noah
