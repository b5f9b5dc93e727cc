// Measured values kept in single precision are stored as the decimal number
// they show as: 98.88f goes into the database as 98.88, not as the nearest
// double of the float (98.879997253418), so what is read back is what the
// window and the report showed.
#pragma once

#include <optional>

#include "jet/Value.h"

namespace orvalis {

double singleValue(float value);

// A stored column as a number: whole, real, or a text that reads as one.
std::optional<double> storedNumber(const jet::Value& value);

}  // namespace orvalis
