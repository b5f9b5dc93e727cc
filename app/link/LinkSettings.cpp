#include "link/LinkSettings.h"

#include <charconv>

#include "link/BaudCodes.h"
#include "link/LinkState.h"
#include "shell/IniSettings.h"
#include "shell/ShellState.h"

namespace orvalis {

namespace {

const std::string& settingsFile() { return shellState().settingsFilePath; }

bool parseInt(const std::string& text, long long& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last;
}

bool parseFlag(const std::string& text, bool fallback) {
  std::string lower;
  for (char c : text) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  if (lower == "true") return true;
  if (lower == "false") return false;
  long long number = 0;
  if (parseInt(text, number)) return number != 0;
  return fallback;
}

int portIndexFromSetting(const std::string& text) {
  long long number = 0;
  if (!parseInt(text, number) || number < 1 || number > 9) return 0;
  return static_cast<int>(number - 1);
}

}  // namespace

const char* comPortKey(LinkDevice device) {
  return device == LinkDevice::Audiometer ? "Audiometer Port" : "Analyzer Port";
}

std::string baudRateKey(int portIndex) { return "BaudRate" + std::to_string(portIndex); }

std::string readComPortSetting(LinkDevice device) {
  return ReadIniValue(settingsFile(), comPortsSection, comPortKey(device));
}

void writeComPortSetting(LinkDevice device, int comNumber) {
  WriteIniValue(settingsFile(), comPortsSection, comPortKey(device), comNumber);
}

void writeBaudCodeSetting(int portIndex, std::int32_t code) {
  WriteIniValue(settingsFile(), baudRatesSection, baudRateKey(portIndex), static_cast<int>(code));
}

void loadLinkSettings() {
  LinkState& link = linkState();
  for (int n = 0; n < comPortCount; ++n) {
    long long code = defaultBaudCode;
    const std::string text = ReadIniValue(settingsFile(), baudRatesSection, baudRateKey(n), defaultBaudCode);
    if (!parseInt(text, code)) code = defaultBaudCode;
    link.baudCodes[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(code);
  }
  link.autoBaudSearch = parseFlag(ReadIniValue(settingsFile(), communicationSection, "AutoBaudSearch", true), true);
  shellState().analyzerPortIndex = portIndexFromSetting(readComPortSetting(LinkDevice::Analyzer));
  shellState().audiometerPortIndex = portIndexFromSetting(readComPortSetting(LinkDevice::Audiometer));
}

}  // namespace orvalis
