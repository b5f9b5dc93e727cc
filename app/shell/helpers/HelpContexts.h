// The help topic of each window that has a Help command, by window name.
#pragma once

#include <string_view>

namespace orvalis {

// The context id of the window's help topic; 0 for a window without one.
// `tabPage` matters only for "DSLOptionsForm", whose first page has a topic
// of its own.
long helpContextIdFor(std::string_view windowName, int tabPage = 0);

}  // namespace orvalis
