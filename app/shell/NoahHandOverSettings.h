// The NOAH hand-over as the settings file carries it: the NOAH module writes
// the client (and audiogram) it hands to the main program, which reads them
// once at start. Both programs go through these, so the keys and the value
// forms are one.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis {

struct NoahPatient {
  std::string name;
  std::string middleName;
  std::string lastName;
  std::string clientNumber;
  std::string birthDate;  // "YYYY-MM-DD", empty when NOAH holds none
};

// "NOAH Condition"/"NOAHActive" = "True" and the patient's names, number
// and birth date under "Current NOAH Client", with no office client named
// yet ("CliCode" = -1). False when the file could not be written.
bool SetOrvalisRegistry(const std::string& settingsFile, const NoahPatient& patient);

// "NOAHActive" = "False" and the client keys emptied: a normal start.
bool ResetOrvalisRegistry(const std::string& settingsFile);

// "Current NOAH Client"/"CliCode": the office client the module found for
// the patient (whose audiograms its list shows), -1 for none. The program
// opens that one, where it is still the patient's.
bool SetOrvalisClientOfHandOver(const std::string& settingsFile, std::int32_t officeClient);

// "Selected Orvalis Audiogram": "TestSelected" = "True", "TestCode" = the code.
bool SetAudiogramOrvalisRegistry(const std::string& settingsFile, std::int32_t testCode);

// "TestSelected" = "False", "TestCode" = -1.
bool ReSetAudiogramOrvalisRegistry(const std::string& settingsFile);

// The module's other use of the settings file: it records the main program's
// folder under "Orvalis System"/"Program Path" ...
bool writeProgramPath(const std::string& settingsFile, const std::string& programFolder);
std::string readProgramPath(const std::string& settingsFile);

// ... takes its help file from "Noah Orvalis Module Help File Location", and
// when that reads empty uses `defaultHelpPath` and writes it under that same
// key. Returns the help path in use.
std::string noahModuleHelpPath(const std::string& settingsFile, const std::string& defaultHelpPath);

// ... and opens the office database named by "DB Files"/"Default".
std::string readOfficeDatabasePath(const std::string& settingsFile);

}  // namespace orvalis
