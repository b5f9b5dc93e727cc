/*
 * Moves the link's ports, baud codes and audiometer model between the settings file and the
 * program's shared state. Ports count from 1 in the file and from 0 in memory, so reading takes
 * one off. Text that does not parse falls back to a default instead of stopping the start-up.
 */
#include "link/LinkSettings.h"

#include <charconv>

#include "link/InstrumentModels.h"
#include "shell/BaudTable.h"
#include "shell/IniSettings.h"
#include "shell/SettingsConversion.h"
#include "shell/SettingsReaders.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/SettingsKept.h"

namespace orvalis {

namespace {

const std::string& settingsFile() { return shellState().settingsFilePath; }

// The whole text must be a number: "3" passes, while "", "3 " and "3x" fail, the last two because
// `ptr` stops short of the end.
bool parseInt(const std::string& text, long long& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last;
}

// "4" gives index 3; "0", "12" and text that is no number give index 0, which is COM1.
int portIndexFromSetting(const std::string& text) {
  long long number = 0;
  if (!parseInt(text, number) || number < 1 || number > 9) return 0;
  return static_cast<int>(number - 1);
}

}  // namespace

const char* comPortKey(LinkDevice device) {
  return device == LinkDevice::Audiometer ? "Audiometer Port" : "Analyzer Port";
}

std::string readComPortSetting(LinkDevice device) {
  return ReadIniValue(settingsFile(), sections::kComPorts, comPortKey(device));
}

// Takes the COM number, counted from 1, whereas `writeBaudCodeSetting` takes the port index,
// counted from 0.
void writeComPortSetting(LinkDevice device, int comNumber) {
  WriteIniValue(settingsFile(), sections::kComPorts, comPortKey(device), comNumber);
}

void writeBaudCodeSetting(int portIndex, std::int32_t code) {
  WriteIniValue(settingsFile(), sections::kBaudRates, baudRateKey(portIndex), static_cast<int>(code));
}

void loadLinkSettings() {
  GetBaudRates();
  try {
    shellTables().autoBaudSearch = readAutoBaudSearch();
  } catch (const SettingsValueError&) {
    shellTables().autoBaudSearch = true;
  }
  shellState().analyzerPortIndex = portIndexFromSetting(readComPortSetting(LinkDevice::Analyzer));
  shellState().audiometerPortIndex = portIndexFromSetting(readComPortSetting(LinkDevice::Audiometer));
}

namespace {
constexpr std::string_view kOfficeAudiometerKey = "Audiometer Model";
}

void rememberOfficeAudiometer(std::int16_t model) {
  if (model != modelAU47 && model != modelAU49) return;
  // Compares with the file itself, so identifying the same model again writes nothing.
  if (identifiedOfficeAudiometerModel() == model) return;
  // Not kept, the next run would judge the office's tests by the limits of
  // an audiometer it no longer has: said, not lost in silence.
  SettingsKept kept("The office's audiometer");
  WriteIniValue(settingsFile(), sections::kAudiometric, kOfficeAudiometerKey, IniValue(int(model)));
}

// Text other than the two known model numbers reads as 0, so a hand-edited file cannot bring in
// another model.
std::int16_t identifiedOfficeAudiometerModel() {
  long long model = 0;
  const std::string text = ReadIniValue(settingsFile(), sections::kAudiometric, kOfficeAudiometerKey);
  if (!parseInt(text, model)) return 0;
  return model == modelAU47 || model == modelAU49 ? static_cast<std::int16_t>(model) : 0;
}

}  // namespace orvalis
