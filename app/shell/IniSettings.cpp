// ReadIniValue / WriteIniValue over the private-profile layer.
#include "shell/IniSettings.h"

#include "decimal/DecimalText.h"
#include "profile/ProfileFile.h"
#include "shell/SettingsKept.h"

namespace orvalis {

IniValue::IniValue(double value) {
  // Fifteen significant digits, as the program has always turned numbers into text.
  text_ = decimal::format(value, 'g', 15);
}

const std::string& IniValue::text() const {
  // Static, so that the reference returned for a null value stays valid after the call.
  static const std::string empty;
  return text_ ? *text_ : empty;
}

std::string ReadIniValue(const std::string& file, std::string_view section, std::string_view key,
                         const IniValue& defaultValue) {
  try {
    std::optional<std::string> raw = profile::readRawValue(file, section, key);
    std::string found;
    if (raw) {
      // The cut comes before the trim, so leading blanks count towards the limit.
      found = profile::cutToChars(*raw, profile::kMaxValueChars);
    } else {
      found = profile::cutToChars(defaultValue.text(), profile::kMaxValueChars);
    }
    std::string trimmed = profile::trimBlanks(found);
    // What the platform hands back is the trimmed text; nothing at all means
    // the caller's default stands, as it was given.
    if (!trimmed.empty()) return trimmed;
    // Reached when the text found was empty or only blanks. With the key absent, a default of "  5
    // " has already returned as "5", while one of two blanks comes back here as two blanks.
    return defaultValue.text();
  } catch (...) {
    // A failed read gives empty text, not the default, so a caller cannot tell it from an empty
    // value.
    return {};
  }
}

bool WriteIniValue(const std::string& file, std::string_view section, std::string_view key,
                   const IniValue& value) {
  // A null value is turned away before the file is touched and is not noted as a failed write.
  if (value.isNull()) return false;
  bool written = false;
  try {
    written = profile::writeValue(file, section, key, value.text());
  } catch (...) {
  }
  // Successes are noted as well as failures; an exception above leaves `written` false and so
  // counts as a failure.
  noteSettingsWrite(written, file, written ? 0 : profile::lastWriteError());
  return written;
}

bool WriteIniValues(const std::string& file, const std::vector<IniWrite>& writes) {
  try {
    std::vector<profile::KeyValue> values;
    values.reserve(writes.size());
    for (const IniWrite& w : writes)
      if (!w.value.isNull()) values.push_back({w.section, w.key, w.value.text()});
    // With every value null there is nothing to write: the result is false, but no failure is
    // noted.
    if (values.empty()) return false;
    const bool written = profile::writeValues(file, values);
    noteSettingsWrite(written, file, written ? 0 : profile::lastWriteError());
    return written;
  } catch (...) {
    // The exception may have come while the list was being built, before any write, so the failure
    // is noted with 0 instead of a write error.
    noteSettingsWrite(false, file, 0);
    return false;
  }
}

void removeLeftoverSettingsTemporaries(const std::string& file) {
  try {
    profile::removeLeftoverTemporaries(file);
  } catch (...) {
  }
}

}  // namespace orvalis
