// Registers the office windows with the window registry: the Office
// Manager "frmdataenter" (opened on the current database) and the office
// menu "OfficeMenuFrm".
#pragma once

namespace orvalis::ui {

void registerOfficeWindows();

}  // namespace orvalis::ui
