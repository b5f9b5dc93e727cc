// Opening an installed module the way NOAH does: its registration (maker and
// module ids) names its class id, the class registry names the library, the
// library is loaded and makes the document, which then starts up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "noah/host/HostHome.h"
#include "noah/NoahModuleApi.h"

namespace orvalis::noah {

class LoadedModule {
 public:
  LoadedModule(void* library, ModuleDocument* document) : library_(library), document_(document) {}
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  ModuleDocument& document() { return *document_; }
  // Terminates and deletes the document; the library stays loaded, since
  // the windowing system may still hold things it made.
  void close();
  bool isOpen() const { return document_ != nullptr; }

 private:
  void* library_;
  ModuleDocument* document_;
};

// Loads the library registered for `classId` and makes its document, which
// is initialised. NoahError when the class is unknown or the library cannot
// be loaded.
std::unique_ptr<LoadedModule> openModuleByClass(const std::string& classId, NoahFactory& platform,
                                                const std::filesystem::path& home = hostHome());
// The same for the module installed under these ids.
std::unique_ptr<LoadedModule> openInstalledModule(std::int16_t manufacturerId, std::int16_t localId,
                                                  NoahFactory& platform, const std::filesystem::path& home = hostHome());

// Runs a module library's self-registration (or its removal); the library
// is loaded for the call. NoahError when it cannot be loaded or refuses.
void registerModuleLibrary(const std::string& libraryPath, bool unregister = false);

}  // namespace orvalis::noah
