#include "mapping/OfficeVariant.h"

#include "jet/ConnectionRegistry.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"

namespace orvalis::noahmodule {

OfficeVariant OfficeVariant::module(std::string databasePath) {
  OfficeVariant v;
  v.build = MappingBuild::Module;
  v.databasePath = std::move(databasePath);
  return v;
}

OfficeVariant OfficeVariant::mainProgram() {
  OfficeVariant v;
  v.build = MappingBuild::MainProgram;
  v.databasePath = shellState().currentDatabasePath;
  const std::string& format = shellState().generalDateFormat;
  v.generalDateFormat = format.empty() ? std::string(kDefaultDateFormat) : format;
  return v;
}

std::shared_ptr<jet::Connection> openOfficeDatabase(const OfficeVariant& variant) {
  return jet::ConnectionRegistry::shared(variant.databasePath);
}

}  // namespace orvalis::noahmodule
