// The general date format items.
#include "shell/mainmenu/DateFormatChoice.h"

#include <string>

#include "shell/IniSettings.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/SettingsKept.h"

namespace orvalis {

namespace {

constexpr int kMonthDayYearItem = 3;

// Does not check `index`; both callers bring it into the table's range first. Format and pattern
// come from the same row, so the two stay matched.
void setFormatOfItem(int index) {
  const GeneralDateFormat& row = kGeneralDateFormats[static_cast<std::size_t>(index)];
  shellState().generalDateFormat = std::string(row.format);
  shellState().dateDisplayPattern = std::string(row.displayPattern);
}

}  // namespace

int applyStoredGeneralDateFormat() {
  int index = generalDateFormatIndex(shellState().generalDateFormat);
  // A negative index marks a text found in no row and must be replaced before it is used as a
  // subscript.
  if (index < 0) index = kMonthDayYearItem;
  setFormatOfItem(index);
  return index;
}

int chooseGeneralDateFormat(int index) {
  if (index < 0 || index >= static_cast<int>(kGeneralDateFormats.size())) index = kMonthDayYearItem;
  setFormatOfItem(index);
  SettingsKept kept("The general date format");
  // Written after setFormatOfItem, since the value saved is the one it has just put into the shell
  // state.
  WriteIniValue(shellState().settingsFilePath, sections::kOrvalisSystem, "General Date Format",
                shellState().generalDateFormat);
  return index;
}

}  // namespace orvalis
