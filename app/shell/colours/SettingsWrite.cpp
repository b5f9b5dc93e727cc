// Settings writes that stop a window's save when they fail.
#include "shell/colours/SettingsWrite.h"

#include <stdexcept>

namespace orvalis {

void writeSettingOrThrow(const std::string& file, std::string_view section, std::string_view key,
                         const IniValue& value) {
  if (!WriteIniValue(file, section, key, value))
    throw std::runtime_error("The settings file " + file + " could not be written");
}

}  // namespace orvalis
