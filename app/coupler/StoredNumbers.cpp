#include "coupler/StoredNumbers.h"

#include "shell/TextConversion.h"

namespace orvalis {

double singleValue(float value) { return parseNumber(singleText(value)).value_or(static_cast<double>(value)); }

std::optional<double> storedNumber(const jet::Value& value) {
  if (value.isInteger()) return static_cast<double>(value.asInteger());
  if (value.isReal()) return value.asReal();
  if (value.isText()) return parseNumber(value.asText());
  return std::nullopt;
}

}  // namespace orvalis
