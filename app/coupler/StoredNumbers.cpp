/*
 * Reads a stored value by its type, parsing text as a number; any other type gives nullopt.
 */
#include "coupler/StoredNumbers.h"

#include "shell/TextConversion.h"

namespace orvalis {

std::optional<double> storedNumber(const jet::Value& value) {
  if (value.isInteger()) return static_cast<double>(value.asInteger());
  if (value.isReal()) return value.asReal();
  if (value.isText()) return parseNumber(value.asText());
  return std::nullopt;
}

}  // namespace orvalis
