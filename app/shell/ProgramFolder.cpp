// Program folder location and first-start layout.
#include "shell/ProgramFolder.h"

#include <cstdlib>
#include <system_error>

#include "process/ProgramDirectory.h"

#ifndef ORVALIS_DEFAULT_RESOURCE_DIR
#define ORVALIS_DEFAULT_RESOURCE_DIR ""
#endif

namespace fs = std::filesystem;

namespace orvalis {

fs::path programFolder() {
  if (const char* home = std::getenv("ORVALIS_HOME"); home && *home) {
    fs::path p(home);
    // "/srv/office//" becomes "/srv/office", while "/" alone stays, because the loop stops at one
    // character.
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return fs::path(s);
  }
  const char* userHome = std::getenv("HOME");
  fs::path base = (userHome && *userHome) ? fs::path(userHome) : fs::path("/tmp");
  return base / ".local" / "share" / "orvalis";
}

fs::path mainProgramFolder() {
  for (const std::string& candidate : pathsBesideProgram(kMainProgramFile)) {
    // With an error code, a candidate that cannot be examined counts as not found instead of
    // throwing, and the search goes on.
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return fs::path(candidate).parent_path();
  }
  return {};
}

fs::path resourceFolder() {
  if (const char* res = std::getenv("ORVALIS_RESOURCES"); res && *res) return fs::path(res);
  return fs::path(ORVALIS_DEFAULT_RESOURCE_DIR);
}

std::string settingsFilePathFor(const fs::path& folder) {
  return (folder / "NOAHModule" / "Orvalis290S.ini").string();
}

bool layOutProgramFolder(const fs::path& folder, std::string& error) {
  std::error_code ec;
  static const char* const kFolders[] = {"NOAHModule", "Templates", "BackUps", "pictures", "UserPictures", "Help"};
  // A folder that already exists is no error, so the layout can be run again on a folder in use.
  fs::create_directories(folder, ec);
  if (ec) {
    error = "The program folder " + folder.string() + " cannot be created: " + ec.message();
    return false;
  }
  for (const char* sub : kFolders) {
    fs::create_directories(folder / sub, ec);
    if (ec) {
      error = "The folder " + (folder / sub).string() + " cannot be created: " + ec.message();
      return false;
    }
  }
  fs::path resources = resourceFolder();
  // Missing resources are no failure: the sub-folders exist by now, and there is simply nothing to
  // copy.
  if (resources.empty() || !fs::is_directory(resources, ec)) return true;
  // A folder is visited before its contents, so its target exists before files are copied into it.
  // A failed step also ends the loop, which is why `ec` is looked at again afterwards.
  for (auto it = fs::recursive_directory_iterator(resources, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // The path below the resources is kept: "Templates/a.txt" there lands in "Templates/a.txt"
    // under the program folder.
    fs::path relative = fs::relative(it->path(), resources, ec);
    if (ec) break;
    fs::path target = folder / relative;
    if (it->is_directory()) {
      fs::create_directories(target, ec);
    } else if (!fs::exists(target)) {
      fs::copy_file(it->path(), target, ec);
    }
    if (ec) {
      error = "The program folder " + folder.string() + " cannot be written: " + ec.message();
      return false;
    }
  }
  // Tells a walk that broke off from one that reached its end; failures to write have already
  // returned above.
  if (ec) {
    error = "The installed resources in " + resources.string() + " cannot be read: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace orvalis
