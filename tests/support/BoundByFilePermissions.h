// Runs a piece of a test as a user whom file permissions bind. CI and many
// developers run the suite as the super-user, who writes to a write-protected
// file or folder as if it were open; a test of a refused write would then
// prove nothing. So the piece runs on a thread of its own that has given up
// the capabilities that pass over file permissions (and kept nothing to take
// them back with). It keeps the user it was, so the test's own files are
// still its own, and only that thread is changed: the rest of the test
// program stays as it was, and any threads the piece starts inherit the
// same limits.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace orvalis::testing {

// Gives up, for the calling thread alone, every capability that overrides a
// file's permissions. False when the kernel refused.
inline bool dropFilePermissionOverrides() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_LINUX_IMMUTABLE}) {
    const unsigned bit = 1u << (cap % 32);
    data[cap / 32].effective &= ~bit;
    // access() of a process whose real user is root checks the permitted
    // set, not the effective one, so it goes too.
    data[cap / 32].permitted &= ~bit;
    data[cap / 32].inheritable &= ~bit;
  }
  // The raw call, not libcap or a glibc wrapper: it changes this thread only.
  return ::syscall(SYS_capset, &header, data) == 0;
}

// Runs `body` bound by file permissions, as an ordinary user is, and returns
// when it has ended. gtest's checks in `body` count for the calling test; a
// fatal one ends `body` only.
inline void boundByFilePermissions(const std::function<void()>& body) {
  std::thread bound([&] {
    ASSERT_TRUE(dropFilePermissionOverrides()) << "the kernel kept the capabilities";
    body();
  });
  bound.join();
}

}  // namespace orvalis::testing
