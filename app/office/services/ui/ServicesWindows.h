// Installs the Office Manager's opener of the client services window.
#pragma once

namespace orvalis::ui {

void registerServicesWindows();

}  // namespace orvalis::ui
