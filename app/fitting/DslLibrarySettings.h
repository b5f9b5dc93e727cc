// Where the program finds its DSL library: the settings key "DSL Library" of
// "DSL Environment", unless the environment names one. Installed into the DSL
// layer once, before the first library call.
#pragma once

namespace orvalis {

void installDslLibrarySettings();

}  // namespace orvalis
