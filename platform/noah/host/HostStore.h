// The stand-in host's store file: its clients with their sessions and
// actions, and which client and session are current, kept as XML between
// runs. Action data are written as hexadecimal text.
#pragma once

#include <filesystem>
#include <memory>

#include "noah/host/HostHome.h"
#include "noah/MemoryNoah.h"

namespace orvalis::noah {

// The platform kept in the file; an empty platform when there is no file.
// NoahError for a file that cannot be read.
std::shared_ptr<MemoryPlatform> loadStore(const std::filesystem::path& file = storeFile());
void saveStore(const MemoryPlatform& platform, const std::filesystem::path& file = storeFile());

}  // namespace orvalis::noah
