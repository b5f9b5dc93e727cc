/*
 * Goes from a module's ids to a running document. openInstalledModule looks up the class id,
 * openModuleByClass looks up the library, loads it and has it make the document, and LoadedModule
 * then owns that document until it is closed. registerModuleLibrary uses the same loading steps
 * but calls a registration entry instead. Library handles are not closed here, so the module's
 * code stays in memory.
 */
#include "noah/host/ModuleHost.h"

#include <dlfcn.h>

#include "noah/host/ClassRegistry.h"
#include "noah/host/ModuleInstallationServer.h"
#include "noah/NoahError.h"

namespace orvalis::noah {

namespace {

void* loadLibrary(const std::string& path) {
  // RTLD_NOW resolves the library's functions at once, so a missing one fails here and not in the
  // middle of a call; RTLD_LOCAL keeps its symbols from serving libraries loaded later.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = ::dlerror();
    throw NoahError(kNoahFailed, "The module library " + path + " cannot be loaded: " + (why ? why : "unknown"));
  }
  return library;
}

// The caller picks F to match the entry's real signature; the cast cannot check it.
template <class F>
F entry(void* library, const char* name) {
  void* symbol = ::dlsym(library, name);
  if (!symbol) throw NoahError(kNoahFailed, std::string("The module library has no entry ") + name + ".");
  return reinterpret_cast<F>(symbol);
}

}  // namespace

LoadedModule::~LoadedModule() { close(); }

// Can be called again, as the destructor does after an explicit close. The member is cleared
// before terminate runs, so a call coming back in during it finds nothing left to close.
void LoadedModule::close() {
  if (!document_) return;
  ModuleDocument* document = document_;
  document_ = nullptr;
  document->terminate();
  delete document;
}

std::unique_ptr<LoadedModule> openModuleByClass(const std::string& classId, NoahFactory& platform,
                                                const std::filesystem::path& home) {
  const auto library = classLibrary(classId, home);
  if (!library) throw NoahError(kNoahNotInstalled, "Class " + classId + " is not registered.");
  void* handle = loadLibrary(*library);
  auto create = entry<CreateDocumentFunction>(handle, kCreateDocumentEntry);
  ModuleDocument* document = create(&platform);
  if (!document) throw NoahError(kNoahFailed, "The module made no document.");
  // Ownership passes over before initialize, so that if it throws, the destructor still terminates
  // and deletes the document.
  auto loaded = std::make_unique<LoadedModule>(handle, document);
  document->initialize();
  return loaded;
}

std::unique_ptr<LoadedModule> openInstalledModule(std::int16_t manufacturerId, std::int16_t localId,
                                                  NoahFactory& platform, const std::filesystem::path& home) {
  const auto module = installedModule(manufacturerId, localId, home);
  if (!module)
    throw NoahError(kModuleNotInstalled, "No module " + std::to_string(manufacturerId) + "/" +
                                             std::to_string(localId) + " is installed.");
  return openModuleByClass(module->clsid, platform, home);
}

void registerModuleLibrary(const std::string& libraryPath, bool unregister) {
  void* handle = loadLibrary(libraryPath);
  auto call = entry<RegisterFunction>(handle, unregister ? kUnregisterEntry : kRegisterEntry);
  if (call() != 0) throw NoahError(kNoahFailed, "The module library refused its registration.");
}

}  // namespace orvalis::noah
