#include "jet/WriteTurns.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace orvalis::jet {

namespace {

// The byte the waiters lock. The log's content is never read or written
// through this descriptor; a lock does not touch the bytes it covers.
constexpr off_t kWaitingByte = 0;

int lockOn(int fd, int command, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kWaitingByte;
  lock.l_len = 1;
  lock.l_pid = 0;  // open-file-description locks name no process
  int rc;
  while ((rc = ::fcntl(fd, command, &lock)) != 0 && errno == EINTR) {
  }
  if (rc != 0) return -1;
  return lock.l_type;
}

}  // namespace

WriteTurns::~WriteTurns() {
  if (fd_ >= 0) ::close(fd_);
}

bool WriteTurns::openLog() {
  if (fd_ >= 0) return true;
  if (logPath_.empty()) return false;
  // Never created here: without a log there is no turn to take.
  fd_ = ::open(logPath_.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0;
}

void WriteTurns::waiting() {
  if (announced_ || !openLog()) return;
  announced_ = lockOn(fd_, F_OFD_SETLK, F_RDLCK) == F_RDLCK;
}

void WriteTurns::withdraw() {
  lockOn(fd_, F_OFD_SETLK, F_UNLCK);
  announced_ = false;
}

bool WriteTurns::othersWaiting() {
  if (!openLog()) return false;
  // Asks whether a write lock could be had: any waiter's read lock stands
  // in its way. This descriptor's own lock never does.
  const int held = lockOn(fd_, F_OFD_GETLK, F_WRLCK);
  return held == F_RDLCK || held == F_WRLCK;
}

}  // namespace orvalis::jet
