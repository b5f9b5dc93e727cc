/*
 * Keeps the registrations of installed modules in the module registry file and guards changes to
 * it. A server object must be initialized before it lists categories, installs or uninstalls; the
 * free functions installedModules and installedModule read the registry without a server. Nothing
 * is cached: each operation loads the file again, and a change is saved before the call returns.
 * The pair of maker id and module id identifies a module throughout.
 */
#include "noah/host/ModuleInstallationServer.h"

#include <pugixml.hpp>

#include <sstream>

#include "noah/NoahError.h"

namespace orvalis::noah {

namespace {

// Built on the first call and shared after that; moduleCategories hands out a copy, so a caller
// cannot change this list.
const std::vector<ModuleCategory>& categories() {
  static const std::vector<ModuleCategory> list{
      {1, "Fitting"}, {2, "Audiometry"}, {3, "Measurement"}, {4, "Office"}};
  return list;
}

pugi::xml_document loadModules(const std::filesystem::path& home) { return loadRegistry(moduleRegistryFile(home), "modules"); }

void saveModules(const pugi::xml_document& doc, const std::filesystem::path& home) { saveRegistry(doc, moduleRegistryFile(home)); }

// One child element for each type, with the element's name telling the two lists apart: canMake
// and canShow lie side by side under the same module.
void writeTypes(pugi::xml_node module, const char* name, const std::vector<DataTypeSpec>& types) {
  for (const auto& t : types) {
    pugi::xml_node node = module.append_child(name);
    node.append_attribute("code") = t.code;
    node.append_attribute("format") = t.format;
  }
}

// Keeps the order of the file, which is the order writeTypes wrote. No matching children give an
// empty list.
std::vector<DataTypeSpec> readTypes(pugi::xml_node module, const char* name) {
  std::vector<DataTypeSpec> out;
  for (pugi::xml_node node : module.children(name))
    out.push_back({static_cast<std::int16_t>(node.attribute("code").as_int()),
                   static_cast<std::int16_t>(node.attribute("format").as_int())});
  return out;
}

// Must name the same attributes as installModule. A missing attribute reads as empty text, 0 or
// false, so an incomplete element gives an incomplete registration and no error.
ModuleRegistration readModule(pugi::xml_node node) {
  ModuleRegistration m;
  m.manufacturer = node.attribute("manufacturer").as_string();
  m.name = node.attribute("name").as_string();
  m.clsid = node.attribute("clsid").as_string();
  m.manufacturerId = static_cast<std::int16_t>(node.attribute("manufacturerId").as_int());
  m.localId = static_cast<std::int16_t>(node.attribute("localId").as_int());
  m.show = node.attribute("show").as_bool();
  m.logoDllPath = node.attribute("logoDllPath").as_string();
  m.category = {node.attribute("categoryId").as_int(), node.attribute("category").as_string()};
  m.canMake = readTypes(node, "canMake");
  m.canShow = readTypes(node, "canShow");
  return m;
}

}  // namespace

const ModuleCategory& ModuleCategories::item(std::int32_t index) const {
  // With the four categories above, 1 to 4 are valid: item(1) is the first in the vector, while 0
  // and 5 throw.
  if (index < 1 || index > count()) throw NoahError(kNoahIndexOutOfRange, "Invalid index.");
  return items_[static_cast<std::size_t>(index - 1)];
}

// Checks the profile again, although createModuleInstallationServer has done so, since the
// constructor is public and checks nothing. A failure leaves the server uninitialized.
void ModuleInstallationServer::initialize() {
  if (!noahInstalled(home_)) throw NoahError(kNoahNotInstalled, "ActiveX component can't create object");
  initialized_ = true;
}

void ModuleInstallationServer::requireInitialized() const {
  if (!initialized_) throw NoahError(kServerNotInitialized, "The installation server is not initialized");
}

ModuleCategories ModuleInstallationServer::moduleCategories() const {
  requireInitialized();
  return ModuleCategories(categories());
}

// The duplicate check comes before the document is loaded for the change, so a refused module
// leaves the file untouched. The class id is not compared: two modules may share one if their ids
// differ.
void ModuleInstallationServer::installModule(const std::string& manufacturer, const ModuleRegistration& module) {
  requireInitialized();
  if (installedModule(module.manufacturerId, module.localId, home_))
    throw NoahError(kModuleAlreadyInstalled, "The module is already installed");
  pugi::xml_document doc = loadModules(home_);
  pugi::xml_node node = doc.child("modules").append_child("module");
  // The maker's name comes from the parameter; module.manufacturer is not read here, yet
  // readModule fills that field from this attribute.
  node.append_attribute("manufacturer") = manufacturer.c_str();
  node.append_attribute("name") = module.name.c_str();
  node.append_attribute("clsid") = module.clsid.c_str();
  node.append_attribute("manufacturerId") = module.manufacturerId;
  node.append_attribute("localId") = module.localId;
  node.append_attribute("show") = module.show;
  node.append_attribute("logoDllPath") = module.logoDllPath.c_str();
  node.append_attribute("categoryId") = module.category.id;
  node.append_attribute("category") = module.category.name.c_str();
  writeTypes(node, "canMake", module.canMake);
  writeTypes(node, "canShow", module.canShow);
  saveModules(doc, home_);
}

// Removes the first element with both ids. One is enough, as installModule refuses a second with
// the same pair. The class registry is not touched.
void ModuleInstallationServer::uninstallModule(std::int16_t manufacturerId, std::int16_t localId) {
  requireInitialized();
  pugi::xml_document doc = loadModules(home_);
  for (pugi::xml_node node : doc.child("modules").children("module")) {
    if (node.attribute("manufacturerId").as_int() == manufacturerId && node.attribute("localId").as_int() == localId) {
      doc.child("modules").remove_child(node);
      saveModules(doc, home_);
      // Leaving at once matters: the loop must not step on from a node that has just been removed.
      return;
    }
  }
  throw NoahError(kModuleNotInstalled, "The module is not installed");
}

// The server comes back uninitialized; the caller has to call initialize before anything else.
std::unique_ptr<ModuleInstallationServer> createModuleInstallationServer(const std::filesystem::path& home) {
  if (!noahInstalled(home)) throw NoahError(kNoahNotInstalled, "ActiveX component can't create object");
  return std::make_unique<ModuleInstallationServer>(home);
}

std::vector<ModuleRegistration> installedModules(const std::filesystem::path& home) {
  std::vector<ModuleRegistration> out;
  pugi::xml_document doc = loadModules(home);
  for (pugi::xml_node node : doc.child("modules").children("module")) out.push_back(readModule(node));
  return out;
}

std::optional<ModuleRegistration> installedModule(std::int16_t manufacturerId, std::int16_t localId,
                                                  const std::filesystem::path& home) {
  // The loop keeps the temporary vector alive until it ends, and the match is returned as a copy,
  // so nothing refers to the vector afterwards.
  for (auto& m : installedModules(home))
    if (m.manufacturerId == manufacturerId && m.localId == localId) return m;
  return std::nullopt;
}

}  // namespace orvalis::noah
