#include "shell/NoahHandOverSettings.h"

#include "shell/IniSettings.h"
#include "shell/SettingsSections.h"

namespace orvalis {
namespace {

bool writeClient(const std::string& file, bool active, const NoahPatient& patient) {
  bool ok = WriteIniValue(file, sections::kNoahCondition, "NOAHActive", active);
  ok = WriteIniValue(file, sections::kCurrentNoahClient, "Name", patient.name) && ok;
  ok = WriteIniValue(file, sections::kCurrentNoahClient, "MiddleName", patient.middleName) && ok;
  ok = WriteIniValue(file, sections::kCurrentNoahClient, "LastName", patient.lastName) && ok;
  ok = WriteIniValue(file, sections::kCurrentNoahClient, "CliNo", patient.clientNumber) && ok;
  return ok;
}

bool writeAudiogram(const std::string& file, bool selected, std::int32_t testCode) {
  bool ok = WriteIniValue(file, sections::kSelectedAudiogram, "TestSelected", selected);
  return WriteIniValue(file, sections::kSelectedAudiogram, "TestCode", testCode) && ok;
}

}  // namespace

bool SetOrvalisRegistry(const std::string& settingsFile, const NoahPatient& patient) {
  return writeClient(settingsFile, true, patient);
}

bool ResetOrvalisRegistry(const std::string& settingsFile) { return writeClient(settingsFile, false, NoahPatient{}); }

bool SetAudiogramOrvalisRegistry(const std::string& settingsFile, std::int32_t testCode) {
  return writeAudiogram(settingsFile, true, testCode);
}

bool ReSetAudiogramOrvalisRegistry(const std::string& settingsFile) { return writeAudiogram(settingsFile, false, -1); }

}  // namespace orvalis
