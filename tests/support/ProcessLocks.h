// The record locks this process holds on a file, as the system lists them
// in /proc/locks: what SQLite keeps on an office in write-ahead mode for as
// long as a connection has it open (a shared lock on the file, another on
// its shared memory), and what closing any other descriptor of the file
// would drop. Read without opening the file.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvalis::testing {

// How many POSIX record locks of this process /proc/locks lists on `file`.
inline int locksHeldOn(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return 0;
  std::ifstream locks("/proc/locks");
  int held = 0;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, type, pid, where;
    fields >> number >> kind;
    if (kind == "->") fields >> kind;  // a waiter, listed under the lock it waits for
    fields >> advisory >> type >> pid >> where;
    if (kind != "POSIX" || std::atol(pid.c_str()) != static_cast<long>(::getpid())) continue;
    // MAJOR:MINOR:INODE, the device numbers in hexadecimal.
    const auto first = where.find(':'), second = where.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const unsigned long major = std::strtoul(where.substr(0, first).c_str(), nullptr, 16);
    const unsigned long minor = std::strtoul(where.substr(first + 1, second - first - 1).c_str(), nullptr, 16);
    const unsigned long long inode = std::strtoull(where.substr(second + 1).c_str(), nullptr, 10);
    if (major == ::major(st.st_dev) && minor == ::minor(st.st_dev) && inode == st.st_ino) ++held;
  }
  return held;
}

// Whether this process still holds what SQLite keeps on an office in
// write-ahead mode while a connection has it open: its shared lock on the
// file and its lock on the file's shared memory.
inline bool holdsTheOfficeLocks(const std::string& office) {
  return locksHeldOn(office) > 0 && locksHeldOn(office + "-shm") > 0;
}

}  // namespace orvalis::testing
