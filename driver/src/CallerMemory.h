// Checked copies between the driver and memory named by a caller's address.
// A wrong address must never bring the host down: the copy goes through the
// kernel, which reports a bad address instead of faulting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace orvalis::tovrex::detail {

// False when any byte of the range cannot be read (or written).
bool readCallerMemory(std::int64_t address, void* into, std::size_t length);
bool writeCallerMemory(std::int64_t address, const void* from, std::size_t length);

// Raised by functions whose bad caller address is a fault of the whole call,
// which the dispatcher answers with its fault message.
struct CallerMemoryFault : std::runtime_error {
  CallerMemoryFault() : std::runtime_error("bad caller address") {}
};

}  // namespace orvalis::tovrex::detail
