#include "shell/NoahHostPresence.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace orvalis {

std::string noahHostMarkPath(const std::string& settingsFile) {
  return (std::filesystem::path(settingsFile).parent_path() / "NOAHHost.lock").string();
}

NoahHostMark::NoahHostMark(const std::string& settingsFile) {
  // Close-on-exec: the main program the module starts must not carry the
  // host's mark on after the host has ended.
  const int fd = ::open(noahHostMarkPath(settingsFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // Shared: a second host on the same folder marks too, and the mark is gone
  // only when every host has ended. It waits for a main program's look at
  // the mark, which takes it for a moment.
  int result = 0;
  while ((result = ::flock(fd, LOCK_SH)) != 0 && errno == EINTR) {
  }
  if (result != 0) {
    ::close(fd);
    return;
  }
  descriptor_ = fd;
}

NoahHostMark::~NoahHostMark() {
  if (descriptor_ >= 0) ::close(descriptor_);  // closing lets go of the lock
}

NoahHostState noahHostState(const std::string& settingsFile) {
  const int fd = ::open(noahHostMarkPath(settingsFile).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return NoahHostState::NotMarked;
  NoahHostState state = NoahHostState::NotMarked;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    state = NoahHostState::Ended;  // nobody holds it: the host that marked has gone
    ::flock(fd, LOCK_UN);
  } else if (errno == EWOULDBLOCK) {
    state = NoahHostState::Running;
  }
  ::close(fd);
  return state;
}

}  // namespace orvalis
