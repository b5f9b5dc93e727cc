// The link's one way into the Tovrex32 driver: fill the program-wide register
// block and hand it to `CallTovrex`.
#pragma once

#include "driver/Tovrex32.h"

namespace orvalis {

using LinkRegisters = tovrex::RegisterBlock;

// One call of the driver on the block.
void callTovrex(LinkRegisters& registers);

using TovrexEntry = tovrex::CallTovrexFunction;
// Replaces the driver entry (benchmarks of the link's own work); nullptr puts
// the real driver back.
void setTovrexEntry(TovrexEntry entry);

}  // namespace orvalis
