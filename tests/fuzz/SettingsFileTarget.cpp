// The settings file as a person may have edited it, or as another program
// left it: the start's defaults pass and every reader of the file's sections
// must take any bytes without harm, and a write after them must still work.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <string>

#include "profile/ProfileFile.h"
#include "shell/IniSettings.h"
#include "shell/NoahHandOverSettings.h"
#include "shell/SettingsConversion.h"
#include "shell/SettingsDefaults.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/colours/CurveColours.h"

ORVALIS_FUZZ_TARGET(settings_file) {
  using namespace orvalis;
  fuzz::ScratchOffice& scratch = fuzz::scratchOffice();
  const std::string file = shellState().settingsFilePath;
  fuzz::writeBytes(file, bytes);

  for (const std::string& section : profile::sectionNames(file))
    for (const std::string& key : profile::keyNames(file, section)) {
      (void)profile::readRawValue(file, section, key);
      (void)ReadIniValue(file, section, key, IniValue("default"));
    }

  // What the start reads, in its order; a value it cannot take is reported
  // by the reader with its own exception, as the start expects.
  try {
    InitIniDefaults();
  } catch (const SettingsValueError&) {
  }
  GetBaudRates();
  (void)readAutoBaudSearch();
  getQ9KMultiCrvSelections();
  try {
    readResponseCurveNames();
  } catch (const SettingsValueError&) {
  }
  changeAudiometricSymbols(1);
  ReadReportParameters();
  (void)FillQuickEntryLists();
  (void)FillOfficeLists();
  for (int screenType = 0; screenType <= 12; ++screenType) (void)readCurveColours(file, 12, screenType);
  (void)readProgramPath(file);
  (void)readOfficeDatabasePath(file);
  (void)noahModuleHelpPath(file, "help");

  // A write after all that keeps what it was given.
  if (profile::writeValue(file, "Fuzz Section", "Fuzz Key", "kept") &&
      profile::readRawValue(file, "Fuzz Section", "Fuzz Key") != std::optional<std::string>("kept"))
    __builtin_trap();
  (void)profile::deleteKey(file, "Fuzz Section", "Fuzz Key");
  scratch.forgetBoxes();
}
