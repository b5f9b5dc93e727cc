// Folder path helpers.
#include "shell/helpers/PathHelpers.h"

#include "shell/ProgramFolder.h"

namespace orvalis {

void addBackslash(std::string& path) {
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

}  // namespace orvalis
