#include "coupler/StoredNumbers.h"

#include "shell/TextConversion.h"

namespace orvalis {

double singleValue(float value) { return parseNumber(singleText(value)).value_or(static_cast<double>(value)); }

}  // namespace orvalis
