// The settings file as a person may have edited it, or as another program
// left it: the start's defaults pass and every reader of the file's sections
// must take any bytes without harm, and a write after them must still work.
// The first byte picks the reader, the rest is the file.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <string>

#include "profile/ProfileFile.h"
#include "support/SettingsFileNames.h"
#include "shell/IniSettings.h"
#include "shell/NoahHandOverSettings.h"
#include "shell/SettingsConversion.h"
#include "shell/SettingsDefaults.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/colours/CurveColours.h"

namespace {

using namespace orvalis;

// What reads the file, one reader a run: each sees the bytes as the file
// holds them, and a run costs one reader's work, not a whole start's.
enum Reader { kEveryKey, kStartDefaults, kPortsAndCurves, kSymbolsAndReport, kLists, kColours, kModuleReads, kReaders };

void read(int reader, const std::string& file) {
  switch (reader) {
    case kEveryKey:
      for (const orvalis::testing::SettingsSection& section : orvalis::testing::settingsFileNames(file))
        for (const std::string& key : section.keys) {
          (void)profile::readRawValue(file, section.name, key);
          (void)ReadIniValue(file, section.name, key, IniValue("default"));
        }
      break;
    // What the start reads and writes first; a value it cannot take is
    // reported by the reader with its own exception, as the start expects.
    case kStartDefaults:
      try {
        InitIniDefaults();
      } catch (const SettingsValueError&) {
      }
      break;
    case kPortsAndCurves:
      GetBaudRates();
      (void)readAutoBaudSearch();
      getQ9KMultiCrvSelections();
      try {
        readResponseCurveNames();
      } catch (const SettingsValueError&) {
      }
      break;
    case kSymbolsAndReport:
      changeAudiometricSymbols(1);
      ReadReportParameters();
      break;
    case kLists:
      (void)FillQuickEntryLists();
      (void)FillOfficeLists();
      break;
    case kColours:
      for (int screenType = 0; screenType <= 12; ++screenType) (void)readCurveColours(file, 12, screenType);
      break;
    case kModuleReads:
      (void)readProgramPath(file);
      (void)readOfficeDatabasePath(file);
      (void)noahModuleHelpPath(file, "help");
      break;
  }
}

}  // namespace

// The first byte picks the reader; the rest is the file.
ORVALIS_FUZZ_TARGET(settings_file) {
  if (bytes.empty()) return;
  fuzz::ScratchOffice& scratch = fuzz::scratchOffice();
  const std::string file = shellState().settingsFilePath;
  fuzz::writeBytes(file, bytes.subspan(1));
  read(bytes[0] % kReaders, file);

  // A write after the reader keeps what it was given.
  if (profile::writeValue(file, "Fuzz Section", "Fuzz Key", "kept") &&
      profile::readRawValue(file, "Fuzz Section", "Fuzz Key") != std::optional<std::string>("kept"))
    __builtin_trap();
  scratch.forgetBoxes();
}
