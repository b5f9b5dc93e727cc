// Installs the Office Manager's opener of the client services window and
// the record-card printing of the office windows.
#pragma once

namespace orvalis::ui {

void registerServicesWindows();

}  // namespace orvalis::ui
