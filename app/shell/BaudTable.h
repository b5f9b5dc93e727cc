// The line rates an instrument port can run at, each with the code byte that
// the driver's port initialise service takes: bits 0 to 4 are 00011 (8 data
// bits, no parity, one stop bit), bits 5 to 7 select the rate. The settings
// file keeps one code per COM port ("BaudRates"); the instrument link and the
// communication window convert between rates and codes through this table only.
//
// Codes 163 and 195 stand for 2400 and 4800 bit/s, as settings files written
// by earlier installations hold them. The link never sets a line below 9600
// bit/s, so these two codes never reach the driver (whose own table reads
// them otherwise).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orvalis {

struct BaudPair {
  std::int32_t rate;  // bit/s
  std::int32_t code;
};

inline constexpr std::array<BaudPair, 8> kBaudTable = {{
    {2400, 163},
    {4800, 195},
    {9600, 227},
    {19200, 3},
    {28800, 35},
    {38400, 67},
    {57600, 99},
    {115200, 131},
}};

// The code of 9600 bit/s, the default of every port.
inline constexpr std::int32_t kDefaultBaudCode = 227;

// The key of a port's code in "BaudRates": "BaudRate0" (COM1) to "BaudRate8".
inline std::string baudRateKey(int portIndex) { return "BaudRate" + std::to_string(portIndex); }

inline constexpr std::optional<std::int32_t> baudRateForCode(std::int32_t code) {
  for (const BaudPair& pair : kBaudTable)
    if (pair.code == code) return pair.rate;
  return std::nullopt;
}

}  // namespace orvalis
