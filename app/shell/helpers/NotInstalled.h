// A command whose window group was not installed into this program says so
// plainly, rather than doing nothing. The program installs every group; a
// group run on its own (as its tests run it) can reach this box.
#pragma once

#include <string>

namespace orvalis {

// "<what> is not part of this installation." in an information box with OK.
std::string notInstalledText(const std::string& what);
void showNotInstalled(const std::string& what);

}  // namespace orvalis
