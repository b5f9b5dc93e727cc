// Setting up the stand-in host by hand: NOAH "installed" (its profile and an
// empty store), clients added, and sessions holding an audiogram, so that a
// person can bring the host from nothing to a client the module can show.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "noah/MemoryNoah.h"
#include "noah/host/HostHome.h"

namespace orvalis::noah {

// Writes the profile and, when there is none, an empty store.
void setUpHost(const std::filesystem::path& home = hostHome());

// What the window and the command line say when NOAH is not installed.
std::string notInstalledText(const std::filesystem::path& home = hostHome());

// Adds a client registered today; the first client added becomes current.
std::shared_ptr<MemoryClient> addHostClient(MemoryPlatform& platform, const std::string& firstName,
                                            const std::string& lastName, const std::string& number);

// Adds a session dated now to `client` holding one format-200 audiogram
// (air conduction thresholds of both ears); it becomes the current session
// when the client is current.
std::shared_ptr<MemorySession> addAudiogramSession(MemoryPlatform& platform, const std::shared_ptr<MemoryClient>& client);

}  // namespace orvalis::noah
