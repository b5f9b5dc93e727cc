/*
 * Tries the parser for the wanted type and, when it gives no value, throws the error that fits the
 * text.
 */
#include "shell/SettingsConversion.h"

#include "shell/TextConversion.h"

namespace orvalis {
namespace {

// Numeric text that was refused is out of range: "70000" as Int16 raises Overflow, "abc" Type
// mismatch.
[[noreturn]] void failFor(const std::string& text) {
  if (isNumeric(text)) throw SettingsValueError(kOverflow, "Overflow");
  throw SettingsValueError(kTypeMismatch, "Type mismatch");
}

}  // namespace

bool settingAsBoolean(const std::string& text) {
  if (auto value = parseBoolean(text)) return *value;
  throw SettingsValueError(kTypeMismatch, "Type mismatch");
}

std::int16_t settingAsInt16(const std::string& text) {
  if (auto value = toInt16(text)) return *value;
  failFor(text);
}

std::int32_t settingAsInt32(const std::string& text) {
  if (auto value = toInt32(text)) return *value;
  failFor(text);
}

}  // namespace orvalis
