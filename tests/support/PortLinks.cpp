/*
 * Hands out numbered paths in one temporary folder, made at the first request and removed with its
 * contents at normal process exit; nothing is created at the paths themselves.
 */
#include "support/PortLinks.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orvalis::testing {
namespace {

class PortLinkFolder {
 public:
  PortLinkFolder() {
    std::string pattern = (fs::temp_directory_path() / "orvalis-ports-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the path is read afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~PortLinkFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string next() {
    std::lock_guard lock(mutex_);
    return (path_ / ("tty" + std::to_string(++count_))).string();
  }

 private:
  fs::path path_;
  std::mutex mutex_;
  int count_ = 0;
};

}  // namespace

std::string nextPortLink() {
  static PortLinkFolder folder;
  return folder.next();
}

}  // namespace orvalis::testing
