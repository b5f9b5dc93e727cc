// Stored measured values read back as numbers. They are written through
// singlePrecisionValue (shell/TextConversion.h).
#pragma once

#include <optional>

#include "jet/Value.h"

namespace orvalis {

// A stored column as a number: whole, real, or a text that reads as one.
std::optional<double> storedNumber(const jet::Value& value);

}  // namespace orvalis
