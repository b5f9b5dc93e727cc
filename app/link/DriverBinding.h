// The link's one way into the Tovrex32 driver: fill the program-wide register
// block and hand it to `CallTovrex`.
#pragma once

#include <cstdint>

namespace orvalis {

// Layout of the driver's register block: six signed 64-bit fields; al, ah,
// cl, ch, dl are the low bytes of ax, cx and dx.
struct LinkRegisters {
  std::int64_t ax = 0;
  std::int64_t bx = 0;
  std::int64_t cx = 0;
  std::int64_t dx = 0;
  std::int64_t si = 0;
  std::int64_t di = 0;
};

// One call of the driver on the block.
void callTovrex(LinkRegisters& registers);

using TovrexEntry = void (*)(LinkRegisters*);
// Replaces the driver entry (benchmarks of the link's own work); nullptr puts
// the real driver back.
void setTovrexEntry(TovrexEntry entry);

}  // namespace orvalis
