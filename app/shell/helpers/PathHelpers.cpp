// Folder path helpers.
#include "shell/helpers/PathHelpers.h"

#include <sys/stat.h>

#include <filesystem>

#include "shell/ProgramFolder.h"

namespace orvalis {

void addBackslash(std::string& path) {
  // Only spaces count as blanks. "/data  " becomes "/data/", while "/data/ " returns early and
  // keeps its space. An empty or all-blank path becomes "/".
  std::size_t end = path.find_last_not_of(' ');
  std::string trimmed = end == std::string::npos ? std::string() : path.substr(0, end + 1);
  if (!trimmed.empty() && trimmed.back() == '/') return;
  path = trimmed + '/';
}

std::string getAppPath() {
  std::string path = programFolder().string();
  addBackslash(path);
  return path;
}

bool isSameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  // weakly_canonical also accepts a path whose last parts do not exist, so files not yet created
  // can be compared. If it fails, the strings are compared as given.
  std::error_code ec;
  const std::filesystem::path left = std::filesystem::weakly_canonical(a, ec);
  if (ec) return a == b;
  const std::filesystem::path right = std::filesystem::weakly_canonical(b, ec);
  if (ec) return a == b;
  return left == right;
}

}  // namespace orvalis
