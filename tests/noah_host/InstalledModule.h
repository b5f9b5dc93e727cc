// What the main program's NOAH tools do before the host can load the module:
// the module library copied into the program folder's NOAHModule/, registered,
// and installed in the host's store.
#pragma once

#include <filesystem>

#include "noah/host/ModuleHost.h"
#include "noah/host/ModuleInstallationServer.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// Returns the library's path in `programFolder`.
inline std::filesystem::path installModuleLibrary(const std::filesystem::path& programFolder,
                                                  const std::filesystem::path& noahHome) {
  namespace fs = std::filesystem;
  const fs::path library = programFolder / "NOAHModule" / "libNoahOrvalisLite.so";
  fs::copy_file(buildDir() / "bin" / "libNoahOrvalisLite.so", library, fs::copy_options::overwrite_existing);
  noah::registerModuleLibrary(library.string());
  auto server = noah::createModuleInstallationServer(noahHome);
  server->initialize();
  noah::ModuleRegistration module;
  module.name = "Yarvix Orvalis NOAH Module";
  module.clsid = "{F1A53F7B-8E91-447D-A487-33060B5FBE01}";
  module.manufacturerId = 95;
  module.localId = 34;
  server->installModule("Yarvix", module);
  return library;
}

}  // namespace orvalis::testing
