// A window's menu entry chosen as a person chooses it with the keyboard:
// Alt puts the keyboard on the menu bar, Down opens its first menu, Left
// goes from menu to menu, Down goes to the entry (Right opens a submenu on
// its first entry), Return chooses it.
// Each key arrives through the accessibility bridge, which hands it on when
// the bus has seen it: the menus' answer to each key is waited for.
#pragma once

#include <string>

class QWidget;

namespace orvalis::testing {

// The entry whose control name is `control` in a menu of `window`'s menu
// bar, chosen by keys. "" once chosen, else why it could not be.
std::string chooseByMenuKeys(QWidget* window, const char* control);

}  // namespace orvalis::testing
