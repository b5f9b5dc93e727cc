// The settings the link keeps in the settings file: the COM number of each
// device, the baud code of each COM port, the AutoBaudSearch flag, and the
// model of the office's audiometer.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis {

enum class LinkDevice { Analyzer = 0, Audiometer = 1 };

const char* comPortKey(LinkDevice device);  // "Analyzer Port" / "Audiometer Port"

// The device's COM number as the file holds it, untouched ("" when absent).
std::string readComPortSetting(LinkDevice device);
void writeComPortSetting(LinkDevice device, int comNumber);
void writeBaudCodeSetting(int portIndex, std::int32_t code);

// Loads the program's baud code of COM1 to COM9 (as the start-up reads them),
// the AutoBaudSearch flag (True when absent or not a truth value) and both
// device ports (an absent or out-of-range COM number means COM1).
void loadLinkSettings();

// The office's audiometer: the model last identified on the audiometer port
// (AU47 or AU49), by whichever command identified it, kept in the settings
// file ("Audiometric", "Audiometer Model") for the runs after. Its limits
// bound a test's no-response levels where the test names no audiometer.
void rememberOfficeAudiometer(std::int16_t model);
// The model kept by `rememberOfficeAudiometer`: the AU47 or the AU49; 0
// when none was identified yet.
std::int16_t identifiedOfficeAudiometerModel();

}  // namespace orvalis
