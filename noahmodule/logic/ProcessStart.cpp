#include "logic/ProcessStart.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace orvalis::noahmodule {

StartResult startDetached(const std::string& program) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(program);
  if (!fs::is_directory(path.parent_path(), ec)) return {kPathNotFound, "Path not found"};
  if (!fs::is_regular_file(path, ec)) return {kFileNotFound, "File not found"};
  if (::access(program.c_str(), X_OK) != 0) return {kPathFileAccessError, "Path/File access error"};

  // Two forks: the program's parent ends at once, so the program belongs to
  // no one here and leaves no process behind to be waited for.
  const pid_t child = ::fork();
  if (child < 0) return {kPathFileAccessError, std::strerror(errno)};
  if (child == 0) {
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {kPathFileAccessError, "The program could not be started"};
  return {};
}

}  // namespace orvalis::noahmodule
