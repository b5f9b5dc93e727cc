// Line rates and the baud codes that stand for them: the byte the driver's
// line set-up service takes (bits 5-7 the rate, low bits 00011 for 8N1).
// Codes 163 and 195 are 230400 and 460800 bit/s, the rates the driver sets the
// line to for them; a code is never shown or stored as a rate the line does
// not run at.
#pragma once

#include <array>
#include <cstdint>

namespace orvalis {

struct BaudTableEntry {
  std::int32_t rate;
  std::int32_t code;
};

inline constexpr std::int32_t defaultBaudCode = 227;  // 9600 bit/s

// The rates the program offers, with their codes.
inline constexpr std::array<BaudTableEntry, 8> baudTable = {{
    {9600, 227},
    {19200, 3},
    {28800, 35},
    {38400, 67},
    {57600, 99},
    {115200, 131},
    {230400, 163},
    {460800, 195},
}};

// The rate of a baud code; a code not in the table gives 9600.
std::int32_t getBaudFromCode(std::int32_t code);

// The code the line is set with for a rate: the lowest table rate at or above
// it (anything up to 9600 is 9600); a rate above the table gives 227.
std::int32_t lineCodeForRate(std::int32_t rate);

}  // namespace orvalis
