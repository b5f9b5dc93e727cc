// Numbers to and from text with a decimal point, the same in every language.
//
// The C library's printf and strtod follow the process's LC_NUMERIC, which a
// Qt program takes from the environment: under a German setting "93.5" reads
// as 93 and 93.5 prints as "93,5". Stored, measured, received and imported
// numbers always use a point, so they are converted here and never through
// the process's locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvalis::decimal {

// The text printf gives for "%.<precision><conversion>" in the C locale;
// conversion is one of 'f', 'e', 'E', 'g', 'G'.
std::string format(double value, char conversion, int precision);

// A number read from the front of a text as strtod reads it in the C locale
// (leading blanks, sign, digits, point, exponent, inf, nan, hexadecimal).
// `length` counts the characters taken, blanks included; 0 when the text
// does not start with a number (then `value` is 0).
struct Reading {
  double value = 0;
  std::size_t length = 0;
};
Reading readFront(std::string_view text);

// The number a whole text is (leading blanks allowed, nothing after it), or
// nullopt.
std::optional<double> readWhole(std::string_view text);

// The decimal mark of the workstation's language ('.' in C and English, ','
// in German, French and Turkish), for what a person types where the locale's
// number parser is to read it: the mark of the process's numeric locale,
// which a program takes from the environment as it starts (Qt's application
// object does so), and '.' where that locale is not installed.
char workstationDecimalMark();

}  // namespace orvalis::decimal
