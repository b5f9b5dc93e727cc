#include "decimal/DecimalText.h"

#include <charconv>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <stdexcept>

namespace orvalis::decimal {

namespace {

// The C locale as an object, so reading never looks at the process's
// setting (which another thread or the host program may change at any time).
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

std::chars_format formOf(char conversion) {
  switch (conversion) {
    case 'f':
      return std::chars_format::fixed;
    case 'e':
    case 'E':
      return std::chars_format::scientific;
    case 'g':
    case 'G':
      return std::chars_format::general;
    default:
      throw std::invalid_argument(std::string("no decimal conversion '") + conversion + "'");
  }
}

}  // namespace

std::string format(double value, char conversion, int precision) {
  // Enough for any double in fixed form with the precisions the program uses.
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, formOf(conversion), precision);
  if (error != std::errc()) throw std::length_error("number text too long");
  std::string text(buffer, end);
  if (conversion == 'E' || conversion == 'G') {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

Reading readFront(std::string_view text) {
  const std::string terminated(text);  // strtod reads up to a NUL
  char* end = nullptr;
  const double value = strtod_l(terminated.c_str(), &end, cLocale());
  const auto length = static_cast<std::size_t>(end - terminated.c_str());
  if (length == 0) return {};
  return {value, length};
}

char workstationDecimalMark() {
  const char* point = nl_langinfo(RADIXCHAR);
  return point == nullptr || point[0] == '\0' ? '.' : point[0];
}

std::optional<double> readWhole(std::string_view text) {
  const Reading reading = readFront(text);
  if (reading.length == 0 || reading.length != text.size()) return std::nullopt;
  return reading.value;
}

}  // namespace orvalis::decimal
