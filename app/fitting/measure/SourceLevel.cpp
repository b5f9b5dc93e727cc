/*
 * Holds the rules for a typed source level: its limits, which texts may stand in the box, how a
 * text is read as a number and whether a measurement may use it. The functions keep no state of
 * their own; they take the box's text and return a text, a number or a verdict. The limits defined
 * here also feed the field description used for checking and for the messages.
 */
#include "fitting/measure/SourceLevel.h"

#include <algorithm>

#include "shell/MessageBox.h"
#include "shell/TypedNumber.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/TypedValueRefusal.h"

namespace orvalis::measure {

namespace {
constexpr int kLowest = 50;
constexpr int kHighest = 70;
constexpr int kStep = 5;
}  // namespace

NumberField sourceLevelField() {
  NumberField field;
  field.lowest = kLowest;
  field.highest = kHighest;
  field.decimals = 0;
  field.maxLength = 3;
  field.unit = "dB HL";
  return field;
}

// An empty text passes, because all_of is true for an empty range; sourceLevelStands is what
// refuses it at the time of use.
bool sourceLevelTextTaken(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reading stops at the first character that is not a digit: "65x" gives 65, "x65" gives 0 and
// "1234567" gives 123456.
int sourceLevelOf(const std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  // Six digits are more than any level; more would not fit an int.
  return n == 0 ? 0 : std::stoi(text.substr(0, std::min<std::size_t>(n, 6)));
}

std::string sourceLevelLeft(const std::string& text) { return text; }

bool sourceLevelStands(const std::string& control, const std::string& caption, const std::string& text,
                       std::string_view consequence) {
  if (text.empty()) {
    clearMousePointers();
    messageBox("'" + caption + "' holds no level: " + numberFieldRule(sourceLevelField()) + ". " +
                   std::string(consequence) + ": type the level first.",
               BoxButtons::OK | BoxIcon::Exclamation);
    // The focus hook may be unset, so it is tested before the call.
    if (refusedNumberFocus()) refusedNumberFocus()(control, -1, -1);
    return false;
  }
  return noOutsideValue(outsideBoxValue(control, caption, text, sourceLevelField()), consequence);
}

std::string sourceLevelUp(const std::string& text) {
  const int level = sourceLevelOf(text);
  // 60 becomes 65, 67 is cut to 70, and 75 stays 75. An empty box reads as 0 and becomes 5.
  return std::to_string(level <= kHighest - kStep ? level + kStep : level < kHighest ? kHighest : level);
}

std::string sourceLevelDown(const std::string& text) {
  const int level = sourceLevelOf(text);
  return std::to_string(level >= kLowest + kStep ? level - kStep : level >= kLowest ? level : kLowest);
}

}  // namespace orvalis::measure
