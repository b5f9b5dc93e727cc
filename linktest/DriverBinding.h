// Binds the driver library at run time by its file name and looks up its
// entry point by name. The library stays loaded until the program ends.
#pragma once

#include "linktest/DriverCall.h"

namespace orvalis::linktest {

// File name the tester loads: from the program's folder, else on the library path.
inline constexpr const char* kDriverLibraryName = tovrex::libraryFileName;

// The driver's entry point, or nullptr when the library or its export is missing.
CallTovrexEntry bindDriver();

}  // namespace orvalis::linktest
