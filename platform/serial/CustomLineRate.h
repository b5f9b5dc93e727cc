// Line rates through the kernel's termios2 interface. Its header clashes with
// <termios.h>, so this pair of functions lives in a source file of its own and
// this header names no termios type.
#pragma once

#include <cstdint>

namespace orvalis::serial::detail {

// Sets both directions of the line to bitsPerSecond (BOTHER), keeping every
// other setting. False when the device refuses.
bool setCustomLineRate(int fd, std::uint32_t bitsPerSecond);

// The output rate the kernel holds for the line, 0 when it cannot be read.
std::uint32_t readKernelLineRate(int fd);

}  // namespace orvalis::serial::detail
