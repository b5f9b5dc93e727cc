// The help viewer: opens the help file at a topic given by its numeric
// context id. The desktop's own viewer for the file's type shows it. Every
// request is recorded, whether it succeeds or not, so that the windows' Help
// commands can be checked without a viewer.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orvalis::help {

struct HelpRequest {
  std::string helpFilePath;
  long contextId = 0;
};

// Opens the help file at the topic. False with a reason in `error` when the
// file is missing ("The help file <path> was not found.") or no viewer opens it.
bool openHelpAtContext(const std::string& helpFilePath, long contextId, std::string& error);

// Every request since the start, in order.
const std::vector<HelpRequest>& requests();

// What opens an existing help file; by default the desktop's viewer. Tests
// replace it so that no viewer starts. Returns the previous one.
using Viewer = std::function<bool(const std::string& helpFilePath, long contextId, std::string& error)>;
Viewer setViewer(Viewer viewer);

}  // namespace orvalis::help
