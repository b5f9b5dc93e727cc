// Opens the record search for a client to attach to an aid; the search
// hands its choice back through `clientHandBackTargets()`.
#pragma once

namespace orvalis::ui {
void openClientSearch(int searchKind, int openedBy);
}  // namespace orvalis::ui
