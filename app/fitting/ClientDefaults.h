// The default fitting parameters of an ear: for all clients in the settings
// file ("DSL Test Settings Right Ear" / "... Left Ear"), and a client's own in
// the table DSLTestDefaults. A new test takes the client's own when it has
// them, else the general ones.
#pragma once

#include <cstdint>

#include "fitting/FittingState.h"

namespace orvalis {

// The ear's parameter block from its settings section (the derived NAL
// settings set on the way); all zeros after the box when a value does not
// convert. Only the parameter block of `into` changes.
void getDSLTestRegistry(std::int32_t ear, DSLEarData& into);
// Writes the ear's parameter block and NAL settings to its section.
void setDSLTestRegistry(std::int32_t ear, const DSLEarData& from);

// Both ears' parameter blocks from the client's rows or the general defaults.
void GetDSLClientDefaults(std::int32_t cliCode);
// Both ears' rows replaced in one transaction.
void SaveDSLClientDefaults(std::int32_t cliCode);

// The settings window's two save commands.
void DSLOptions_SaveAllClientsDefault();
void DSLOptions_SaveAsDefault();

}  // namespace orvalis
