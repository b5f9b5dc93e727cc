// Settings of the SQLite library itself, which it takes only before the
// process opens its first connection: every connection of this layer calls
// `setUpLibrary` first.
#pragma once

namespace orvalis::jet {

void setUpLibrary();

// Whether the journals of savepoints and statements stay in memory, in one
// block of a megabyte, whatever the connection's place of temporary
// files: false when the library was already in use before this layer
// opened a connection (it then keeps its own settings).
bool savepointJournalsInOneBlock();

}  // namespace orvalis::jet
