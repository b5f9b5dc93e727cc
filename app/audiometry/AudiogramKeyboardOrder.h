// The keyboard order of the audiometric test window: the controls, by their
// given names ("Name(i)" for an element of a control array), that take the
// first keyboard positions one after another.
#pragma once

#include <string>
#include <vector>

namespace orvalis::audiometry {

const std::vector<std::string>& audiogramKeyboardOrder();

}  // namespace orvalis::audiometry
