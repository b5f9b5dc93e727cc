/*
 * Tests folder and file permissions without writing anything, and words the operator's message.
 */
#include "shell/SettingsAccess.h"

#include <unistd.h>

#include <filesystem>

namespace orvalis {

std::optional<std::string> settingsWriteProblem(const std::string& settingsFile) {
  std::filesystem::path file(settingsFile);
  std::string folder = file.parent_path().string();
  std::error_code ec;
  // Replacing or creating a file needs both write and search permission on its folder. The
  // error_code form turns a missing folder into false instead of a throw.
  bool folderWritable = std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
  bool fileWritable = ::access(settingsFile.c_str(), F_OK) != 0 || ::access(settingsFile.c_str(), W_OK) == 0;
  if (folderWritable && fileWritable) return std::nullopt;
  return "The settings file " + settingsFile +
         " cannot be written: its folder is missing or read-only. Orvalis runs with its default settings, and "
         "changes to the settings will not be kept.";
}

}  // namespace orvalis
