// Field validators and the small number conversions they rest on.
#include "shell/helpers/FieldValidators.h"

#include "shell/TextConversion.h"
#include "textcase/NameCase.h"

namespace orvalis {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string trimmed(const std::string& text) {
  std::size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  std::size_t e = text.find_last_not_of(' ');
  return text.substr(b, e - b + 1);
}

}  // namespace

// Moves one index through sign, whole part, fraction and exponent; any character left over means
// false. "-1,250.5e3" is read to its end, while "1 2" stops at the blank.
bool isNumericText(const std::string& raw) {
  std::string text = trimmed(raw);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
    while (i < text.size() && text[i] == ' ') ++i;
  }
  int digits = 0;
  // Commas count only after a digit, and group sizes are not checked: "1,2,3" passes, ",5" fails.
  while (i < text.size() && (isDigit(text[i]) || (text[i] == ',' && digits > 0))) {
    if (isDigit(text[i])) ++digits;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) {
      ++digits;
      ++i;
    }
  }
  // One digit on either side of the point is enough: ".5" and "5." pass, "." does not.
  if (digits == 0) return false;
  if (i < text.size() && (names::lowerAscii(text[i]) == 'e' || names::lowerAscii(text[i]) == 'd')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
      ++exponentDigits;
      ++i;
    }
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

bool isPickedDate(const std::string& value) {
  // The length test refuses text that is not ten characters long, whatever readStoredDate would
  // make of it.
  return value.empty() || (value.size() == 10 && readStoredDate(value).has_value());
}

// Returns a reference to the one stored hook, so assigning to the result installs it.
std::function<void(const std::string& field)>& refusedDateFocus() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void focusRefusedDate(const std::string& field) {
  if (refusedDateFocus()) refusedDateFocus()(field);
}

bool checkSocSecFormat(const std::string& text) {
  if (text.empty() || text == "___-__-____") return true;
  // Groups of 3, 2 and 4 plus two dashes make 11, which also keeps the fixed positions below in
  // range.
  if (text.size() != 11) return false;
  return isNumericText(text.substr(0, 3)) && text[3] == '-' && isNumericText(text.substr(4, 2)) && text[6] == '-' &&
         isNumericText(text.substr(7, 4));
}

}  // namespace orvalis
