// NoahOrvalisLite, the module library the NOAH host loads: its identity, its
// self-registration in the host's class registry, and its document, which
// shows the module window and runs the module's start-up and shut-down.
#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <string>

#include "logic/ModuleDocument.h"
#include "logic/ModuleModel.h"
#include "noah/NoahModuleApi.h"
#include "noah/host/ClassRegistry.h"
#include "shell/ui/ShellUi.h"
#include "logic/ModuleCommands.h"
#include "logic/ModuleLists.h"
#include "logic/ProgramLocator.h"
#include "window/NoahModuleWindow.h"

namespace {

using namespace orvalis;

constexpr const char* kClassId = "{F1A53F7B-8E91-447D-A487-33060B5FBE01}";
constexpr const char* kTypeLibraryId = "{B91808AF-6745-474E-A1A1-A4826EFACB78}";

// This library's own file, found through one of its own symbols.
std::filesystem::path ownLibraryPath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&ownLibraryPath), &info) == 0 || !info.dli_fname) return {};
  std::error_code ec;
  const auto path = std::filesystem::canonical(info.dli_fname, ec);
  return ec ? std::filesystem::path(info.dli_fname) : path;
}

// The module's document: the platform makes it, starts it, shows its window
// and ends it. Its members are the operations the module offers.
class NoahOrvalisLiteMainDoc : public noah::ModuleDocument {
 public:
  explicit NoahOrvalisLiteMainDoc(noah::NoahFactory* platform) {
    // The host owns the platform; the document only borrows it.
    model_.platform = std::shared_ptr<noah::NoahFactory>(platform, [](noah::NoahFactory*) {});
    ui::installShellUi();
    window_ = new noahmodule::NoahModuleWindow(model_);
  }
  ~NoahOrvalisLiteMainDoc() override { delete window_; }

  void initialize() override {
    noahmodule::documentStartUp(model_, ownLibraryPath().parent_path().string());
  }
  void terminate() override { noahmodule::documentShutDown(model_); }
  void currentClientChanged() override { noahmodule::documentClientChanged(model_); }
  QWidget* widget() override { return window_; }

  std::shared_ptr<noah::ModuleServer>& ModSvr() { return model_.ModSvr; }
  std::int32_t FindClientInOrvalis(noah::Client& cli) { return noahmodule::FindClientInOrvalis(model_, cli); }
  void ListOrvalisAudiograms() { noahmodule::ListOrvalisAudiograms(model_); }
  void findOrvalisAudiograms(std::int32_t cliCode) { noahmodule::findOrvalisAudiograms(model_, cliCode); }
  void ListClientsSessions() { noahmodule::ListClientsSessions(model_); }
  void ListClientsAudiograms(std::int32_t index) { noahmodule::ListClientsAudiograms(model_, index); }
  void ImportAudFromOrvalis() { noahmodule::ImportAudFromOrvalis(model_); }
  void startOrvalis() { noahmodule::startOrvalis(model_); }
  void exportAudiogramToOrvalis() { noahmodule::exportAudiogramToOrvalis(model_); }
  void SetOrvalis_DBFile() { noahmodule::SetOrvalis_DBFile(model_); }
  std::string FindOrvalisPath() { return noahmodule::FindOrvalisPath(model_); }

 private:
  noahmodule::ModuleModel model_;
  noahmodule::NoahModuleWindow* window_ = nullptr;
};

const noah::NoahModuleIdentity kIdentity{kClassId, kTypeLibraryId, 95, 34};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const noah::NoahModuleIdentity* NoahModuleIdentityOf() { return &kIdentity; }

__attribute__((visibility("default"))) int DllRegisterServer() {
  try {
    noah::registerClass(kClassId, ownLibraryPath().string());
    return 0;
  } catch (...) {
    return 1;
  }
}

__attribute__((visibility("default"))) int DllUnregisterServer() {
  try {
    noah::unregisterClass(kClassId);
    return 0;
  } catch (...) {
    return 1;
  }
}

__attribute__((visibility("default"))) noah::ModuleDocument* NoahModuleCreateDocument(noah::NoahFactory* platform) {
  if (!platform) return nullptr;
  return new NoahOrvalisLiteMainDoc(platform);
}

}  // extern "C"
