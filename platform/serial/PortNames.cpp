// How the driver's port names map to devices on this machine.
#include "serial/SerialPort.h"

#include <cctype>
#include <cstdlib>

#include "textcase/NameCase.h"

namespace orvalis::serial {

std::string resolvePortName(const std::string& name) {
  // A bare "COM" without a number is too short and comes back unchanged.
  if (name.size() < 4 || !names::sameName(name.substr(0, 3), "COM"))
    return name;
  const std::string digits = name.substr(3);
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return name;
  // Leading zeros fall away: "com03" gives 3, so TOVREX_COM3 is looked up, then /dev/ttyS2.
  const unsigned long number = std::strtoul(digits.c_str(), nullptr, 10);
  // For COM0 the unsigned number - 1 below would wrap round.
  if (number == 0) return name;
  const std::string variable = "TOVREX_COM" + std::to_string(number);
  if (const char* value = std::getenv(variable.c_str()); value && *value) return value;
  return "/dev/ttyS" + std::to_string(number - 1);
}

}  // namespace orvalis::serial
