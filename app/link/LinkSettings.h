// The settings the link keeps in the settings file: the COM number of each
// device, the baud code of each COM port and the AutoBaudSearch flag.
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

}  // namespace orvalis
