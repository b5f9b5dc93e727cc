// Installing the program's NOAH module into the NOAH system and removing it,
// through the NOAH module-installation server. Install first lets the module
// library in the program folder's NOAHModule/ register itself, so that one
// Install makes the module loadable, and records the main program's folder
// under "Program Path", where the module looks for the program it starts.
// Uninstall removes the registration only.
#pragma once

#include <cstdint>
#include <string>

#include "noah/host/ModuleInstallationServer.h"

namespace orvalis::noahxml {

inline constexpr const char* kModuleName = "Yarvix Orvalis NOAH Module";
inline constexpr const char* kModuleClassId = "{F1A53F7B-8E91-447D-A487-33060B5FBE01}";
inline constexpr const char* kModuleMaker = "Yarvix Instruments";
inline constexpr const char* kModuleLibraryFile = "libNoahOrvalisLite.so";

// The registration the installer hands to the server.
noah::ModuleRegistration moduleRegistration(const noah::ModuleCategories& categories);

// A platform error number as the boxes show it: upper-case hexadecimal,
// a negative number as its 32-bit two's complement.
std::string hexErrorNumber(std::int32_t number);

void InstallNOAHModule();
void UnInstallNOAHModule();

}  // namespace orvalis::noahxml
