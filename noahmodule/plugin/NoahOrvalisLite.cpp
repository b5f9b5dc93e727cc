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
#include "window/NoahOrvalisLiteMainDoc.h"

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

class MainDocument : public noah::ModuleDocument {
 public:
  explicit MainDocument(noah::NoahFactory* platform) {
    // The host owns the platform; the document only borrows it.
    model_.platform = std::shared_ptr<noah::NoahFactory>(platform, [](noah::NoahFactory*) {});
    ui::installShellUi();
    window_ = new noahmodule::NoahOrvalisLiteMainDoc(model_);
  }
  ~MainDocument() override { delete window_; }

  void initialize() override {
    noahmodule::documentStartUp(model_, ownLibraryPath().parent_path().string());
  }
  void terminate() override { noahmodule::documentShutDown(model_); }
  QWidget* widget() override { return window_; }

 private:
  noahmodule::ModuleModel model_;
  noahmodule::NoahOrvalisLiteMainDoc* window_ = nullptr;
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
  return new MainDocument(platform);
}

}  // extern "C"
