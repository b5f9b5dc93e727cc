// The two settings-file operations every window uses: one value read or written
// per call, in the settings file `Orvalis290S.ini` of the program folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis {

// A value handed to the settings file, kept as its text form: booleans as
// "True"/"False", numbers in decimal, texts as they are. A default-constructed
// value is the empty value; `IniValue::null()` has no text form at all.
class IniValue {
 public:
  IniValue() : text_(std::string()) {}
  IniValue(const char* text) : text_(std::string(text ? text : "")) {}
  IniValue(std::string text) : text_(std::move(text)) {}
  IniValue(std::string_view text) : text_(std::string(text)) {}
  IniValue(bool value) : text_(value ? "True" : "False") {}
  IniValue(int value) : text_(std::to_string(value)) {}
  IniValue(long value) : text_(std::to_string(value)) {}
  IniValue(long long value) : text_(std::to_string(value)) {}
  IniValue(unsigned value) : text_(std::to_string(value)) {}
  IniValue(double value);

  static IniValue null() {
    IniValue v;
    v.text_.reset();
    return v;
  }
  bool isNull() const { return !text_.has_value(); }
  const std::string& text() const;

 private:
  std::optional<std::string> text_;
};

// Reads one key. When the file holds a non-empty value, that value (up to 254
// characters, blanks trimmed); when the key is absent and the default has text,
// the default's text, trimmed; when the key is absent without a default or
// stands with an empty value, the default's own text untouched; on any failure
// the empty text.
std::string ReadIniValue(const std::string& file, std::string_view section, std::string_view key,
                         const IniValue& defaultValue = IniValue());

// Writes one key; false when the value has no text form or the file could not
// be written (the file is then unchanged).
bool WriteIniValue(const std::string& file, std::string_view section, std::string_view key,
                   const IniValue& value);

// One key of the keys a command writes together.
struct IniWrite {
  std::string section;
  std::string key;
  IniValue value;
};

// Writes the keys of one command in one replace of the file, so a crash
// leaves either all of them or none. Values without a text form are left
// out. False when the file could not be written (it is then unchanged).
bool WriteIniValues(const std::string& file, const std::vector<IniWrite>& writes);

// Removes what settings writers killed before their rename left beside the
// file; the start-up runs it.
void removeLeftoverSettingsTemporaries(const std::string& file);

}  // namespace orvalis
