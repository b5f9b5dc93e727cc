// The help viewer: opens the help file at a topic given by its numeric
// context id. The desktop's own viewer for the file's type shows it.
#pragma once

#include <functional>
#include <string>

namespace orvalis::help {

// Opens the help file at the topic. False with a reason in `error` when the
// file is missing ("The help file <path> was not found.") or no viewer opens it.
bool openHelpAtContext(const std::string& helpFilePath, long contextId, std::string& error);

// What opens an existing help file; by default the desktop's viewer. Tests
// replace it so that no viewer starts. Returns the previous one.
using Viewer = std::function<bool(const std::string& helpFilePath, long contextId, std::string& error)>;
Viewer setViewer(Viewer viewer);

}  // namespace orvalis::help
