/*
 * Stores the NOAH hand-over as keys of the settings file and reads back the paths kept there.
 * Setting and resetting share one helper for the client and one for the audiogram, so both write
 * the same keys and a reset replaces what a set left. Nothing is cached between calls: the file
 * named by the caller is the only state.
 */
#include "shell/NoahHandOverSettings.h"

#include "shell/IniSettings.h"
#include "shell/SettingsSections.h"

namespace orvalis {
namespace {

bool writeClient(const std::string& file, bool active, const NoahPatient& patient) {
  // Each write stands to the left of `&& ok`, so it is carried out even after an earlier one
  // failed, and one failure still makes the result false.
  bool ok = WriteIniValue(file, sections::kNoahCondition, "NOAHActive", active);
  ok = WriteIniValue(file, sections::kCurrentNoahClient, "Name", patient.name) && ok;
  ok = WriteIniValue(file, sections::kCurrentNoahClient, "MiddleName", patient.middleName) && ok;
  ok = WriteIniValue(file, sections::kCurrentNoahClient, "LastName", patient.lastName) && ok;
  ok = WriteIniValue(file, sections::kCurrentNoahClient, "CliNo", patient.clientNumber) && ok;
  ok = WriteIniValue(file, sections::kCurrentNoahClient, "BirthDate", patient.birthDate) && ok;
  // Clears the office client of an earlier patient. SetOrvalisClientOfHandOver must therefore come
  // after SetOrvalisRegistry, or its code is replaced by -1.
  return SetOrvalisClientOfHandOver(file, -1) && ok;
}

bool writeAudiogram(const std::string& file, bool selected, std::int32_t testCode) {
  bool ok = WriteIniValue(file, sections::kSelectedAudiogram, "TestSelected", selected);
  return WriteIniValue(file, sections::kSelectedAudiogram, "TestCode", testCode) && ok;
}

}  // namespace

bool SetOrvalisRegistry(const std::string& settingsFile, const NoahPatient& patient) {
  return writeClient(settingsFile, true, patient);
}

// A default NoahPatient has only empty strings, so the same writes blank the previous patient's
// details.
bool ResetOrvalisRegistry(const std::string& settingsFile) { return writeClient(settingsFile, false, NoahPatient{}); }

bool SetOrvalisClientOfHandOver(const std::string& settingsFile, std::int32_t officeClient) {
  return WriteIniValue(settingsFile, sections::kCurrentNoahClient, "CliCode", officeClient);
}

bool SetAudiogramOrvalisRegistry(const std::string& settingsFile, std::int32_t testCode) {
  return writeAudiogram(settingsFile, true, testCode);
}

bool ReSetAudiogramOrvalisRegistry(const std::string& settingsFile) { return writeAudiogram(settingsFile, false, -1); }

bool writeProgramPath(const std::string& settingsFile, const std::string& programFolder) {
  return WriteIniValue(settingsFile, sections::kOrvalisSystem, "Program Path", programFolder);
}

std::string readProgramPath(const std::string& settingsFile) {
  return ReadIniValue(settingsFile, sections::kOrvalisSystem, "Program Path");
}

std::string noahModuleHelpPath(const std::string& settingsFile, const std::string& defaultHelpPath) {
  std::string help = ReadIniValue(settingsFile, sections::kHelpFileSettings, "Noah Orvalis Module Help File Location");
  if (!help.empty()) return help;
  // The default goes under the module's own key, the one read above: the
  // main program's help setting in the same file stays its own.
  WriteIniValue(settingsFile, sections::kHelpFileSettings, "Noah Orvalis Module Help File Location", defaultHelpPath);
  // The default is returned even when writing it failed; the next call then finds the key still
  // empty and tries again.
  return defaultHelpPath;
}

std::string readOfficeDatabasePath(const std::string& settingsFile) {
  return ReadIniValue(settingsFile, sections::kDbFiles, "Default");
}

}  // namespace orvalis
