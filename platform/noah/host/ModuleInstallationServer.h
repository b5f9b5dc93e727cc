// The host's module-installation server: the module categories, and the
// registrations of installed modules (name, class id, maker and module ids,
// logo library, category, the data types a module makes and shows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "noah/host/HostHome.h"

namespace orvalis::noah {

struct ModuleCategory {
  std::int32_t id = 0;
  std::string name;
};

class ModuleCategories {
 public:
  explicit ModuleCategories(std::vector<ModuleCategory> items) : items_(std::move(items)) {}
  std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
  // 1-based; NoahError for a position outside.
  const ModuleCategory& item(std::int32_t index) const;

 private:
  std::vector<ModuleCategory> items_;
};

struct DataTypeSpec {
  std::int16_t code = 0;
  std::int16_t format = 0;
  bool operator==(const DataTypeSpec&) const = default;
};

// One installed module, as the installer describes it.
struct ModuleRegistration {
  std::string manufacturer;
  std::string name;
  std::string clsid;
  std::int16_t manufacturerId = 0;
  std::int16_t localId = 0;
  bool show = false;
  std::string logoDllPath;
  ModuleCategory category;
  std::vector<DataTypeSpec> canMake;
  std::vector<DataTypeSpec> canShow;
};

inline constexpr std::int32_t kModuleAlreadyInstalled = static_cast<std::int32_t>(0x80040301u);
inline constexpr std::int32_t kModuleNotInstalled = static_cast<std::int32_t>(0x80040302u);
inline constexpr std::int32_t kServerNotInitialized = static_cast<std::int32_t>(0x80040303u);

class ModuleInstallationServer {
 public:
  explicit ModuleInstallationServer(std::filesystem::path home) : home_(std::move(home)) {}
  void initialize();
  ModuleCategories moduleCategories() const;
  // NoahError when a module of the same maker and module ids is installed.
  void installModule(const std::string& manufacturer, const ModuleRegistration& module);
  // NoahError when no such module is installed.
  void uninstallModule(std::int16_t manufacturerId, std::int16_t localId);

 private:
  void requireInitialized() const;
  std::filesystem::path home_;
  bool initialized_ = false;
};

// Creates the server; fails with 429 when NOAH is not installed in `home`.
std::unique_ptr<ModuleInstallationServer> createModuleInstallationServer(
    const std::filesystem::path& home = hostHome());

// The installed modules, in the order they were installed.
std::vector<ModuleRegistration> installedModules(const std::filesystem::path& home = hostHome());
std::optional<ModuleRegistration> installedModule(std::int16_t manufacturerId, std::int16_t localId,
                                                  const std::filesystem::path& home = hostHome());

}  // namespace orvalis::noah
