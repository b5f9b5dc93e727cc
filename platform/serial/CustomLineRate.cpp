// termios2 access for rates that have no classic speed constant (28800 bit/s
// among the driver's rates) and for reading the true rate of a line.
#include "serial/CustomLineRate.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace orvalis::serial::detail {

bool setCustomLineRate(int fd, std::uint32_t bitsPerSecond) {
  struct termios2 settings {};
  if (ioctl(fd, TCGETS2, &settings) != 0) return false;
  settings.c_cflag &= ~CBAUD;
  settings.c_cflag |= BOTHER;
  settings.c_cflag &= ~(CBAUD << IBSHIFT);
  settings.c_cflag |= BOTHER << IBSHIFT;
  settings.c_ospeed = bitsPerSecond;
  settings.c_ispeed = bitsPerSecond;
  return ioctl(fd, TCSETS2, &settings) == 0;
}

std::uint32_t readKernelLineRate(int fd) {
  struct termios2 settings {};
  if (ioctl(fd, TCGETS2, &settings) != 0) return 0;
  return settings.c_ospeed;
}

}  // namespace orvalis::serial::detail
