// Commands whose windows are not part of this build yet say so plainly,
// rather than doing nothing.
#pragma once

#include <string>

namespace orvalis {

// "<what> is not available yet." in an information box with OK.
std::string notAvailableYetText(const std::string& what);
void showNotAvailableYet(const std::string& what);

}  // namespace orvalis
