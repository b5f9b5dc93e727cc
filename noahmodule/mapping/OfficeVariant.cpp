#include "mapping/OfficeVariant.h"

#include <mutex>
#include <set>

#include "db/OfficeDamage.h"
#include "jet/ConnectionRegistry.h"
#include "shell/MessageBox.h"
#include "shell/RecordFailures.h"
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

std::shared_ptr<jet::Connection> openOfficeDatabase(const OfficeVariant& variant, bool* damageSaid) {
  // The module is a process of its own: the check Orvalis runs when it
  // opens an office, and the person's answer there, do not reach it. It
  // checks the office itself the first time it opens it, and writes
  // nothing into one found damaged.
  if (variant.build == MappingBuild::Module) {
    static std::mutex checkedMutex;
    static std::set<std::string> checked;
    const std::string key = jet::ConnectionRegistry::canonicalKey(variant.databasePath);
    bool first = false;
    {
      std::lock_guard lock(checkedMutex);
      first = checked.insert(key).second;
    }
    if (first) {
      if (const auto damage = db::damageFound(variant.databasePath)) {
        db::rememberDamagedOffice(variant.databasePath, true);
        jet::ConnectionRegistry::refuseWrites(variant.databasePath, true);
        // Said with what the command then leaves undone, where it says that.
        sayRecordFailure(damagedOfficeFromNoahText(variant.databasePath, *damage), BoxIcon::Exclamation,
                         db::kDamagedOfficeTitle);
        if (damageSaid) *damageSaid = true;
      }
    }
  }
  return jet::ConnectionRegistry::shared(variant.databasePath);
}

std::string damagedOfficeFromNoahText(const std::string& path, const std::string& damage) {
  return "The office database '" + path + "' is damaged: " + damage +
         "\n\nNothing is written to it from NOAH. Open it in Orvalis to see what to do.";
}

}  // namespace orvalis::noahmodule
