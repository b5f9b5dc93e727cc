/*
 * Both entry points refuse address zero, turn the number into a pointer and share one copy
 * routine. It has the kernel copy within this process, and takes the pipe only when that call
 * fails for a reason other than a bad address.
 */
#include "CallerMemory.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace orvalis::tovrex::detail {
namespace {

// Where the kernel forbids process_vm_* (some sandboxes do), a pipe does the
// same job: write() and read() report a bad user address as EFAULT.
bool copyThroughPipe(const void* from, void* into, std::size_t length) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < length) {
    // The same thread fills and drains the pipe, so a chunk must fit into it or the write would
    // block for good. 10000 bytes go as 4096, 4096 and 1808.
    const std::size_t chunk = std::min<std::size_t>(length - done, 4096);
    const ssize_t w = ::write(fds[1], static_cast<const char*>(from) + done, chunk);
    if (w <= 0) {
      ok = false;
      break;
    }
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(w)) {
      const ssize_t r = ::read(fds[0], static_cast<char*>(into) + done + got, static_cast<std::size_t>(w) - got);
      if (r <= 0) {
        ok = false;
        break;
      }
      got += static_cast<std::size_t>(r);
    }
    done += static_cast<std::size_t>(w);
  }
  ::close(fds[0]);
  ::close(fds[1]);
  return ok;
}

bool checkedCopy(const void* from, void* into, std::size_t length) {
  if (length == 0) return true;
  iovec local{into, length};
  iovec remote{const_cast<void*>(from), length};
  const ssize_t n = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
  if (n == static_cast<ssize_t>(length)) return true;
  // A short count means part of the range could not be reached. The destination may then be partly
  // written, so callers must not use it after false.
  if (n >= 0 || errno == EFAULT) return false;
  return copyThroughPipe(from, into, length);
}

}  // namespace

bool readCallerMemory(std::int64_t address, void* into, std::size_t length) {
  if (address == 0) return false;
  return checkedCopy(reinterpret_cast<const void*>(address), into, length);
}

bool writeCallerMemory(std::int64_t address, const void* from, std::size_t length) {
  if (address == 0) return false;
  return checkedCopy(from, reinterpret_cast<void*>(address), length);
}

}  // namespace orvalis::tovrex::detail
