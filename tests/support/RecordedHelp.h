// The help topics the windows ask for, taken by a viewer that opens nothing.
// While the object lives the program's help file setting names a file that
// is there, so every request reaches the viewer; the setting and the viewer
// before are put back afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "help/HelpViewer.h"
#include "shell/ShellState.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// A help file and topic asked for.
struct HelpRequest {
  std::string helpFilePath;
  long contextId = 0;
};

class RecordedHelp {
 public:
  RecordedHelp() : keptPath_(shellState().helpFilePath) {
    std::string folder = (std::filesystem::temp_directory_path() / "orvalis-help-XXXXXX").string();
    if (::mkdtemp(folder.data())) folder_ = folder;
    path_ = (folder_ / "Orvalis.chm").string();
    writeFile(path_, "help");
    shellState().helpFilePath = path_;
    previous_ = help::setViewer([this](const std::string& file, long contextId, std::string&) {
      requests_.push_back({file, contextId});
      return true;
    });
  }
  ~RecordedHelp() {
    help::setViewer(std::move(previous_));
    shellState().helpFilePath = keptPath_;
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  RecordedHelp(const RecordedHelp&) = delete;
  RecordedHelp& operator=(const RecordedHelp&) = delete;

  const std::string& path() const { return path_; }
  // The context ids asked for, in order.
  std::vector<long> topics() const {
    std::vector<long> ids;
    for (const HelpRequest& r : requests_) ids.push_back(r.contextId);
    return ids;
  }
  const std::vector<HelpRequest>& requests() const { return requests_; }

 private:
  std::string keptPath_;
  std::filesystem::path folder_;
  std::string path_;
  help::Viewer previous_;
  std::vector<HelpRequest> requests_;
};

}  // namespace orvalis::testing
