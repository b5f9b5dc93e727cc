// The merge import run: the log block, the five steps in their order as the
// operator chose them, the aid codes set once the aids are copied, and the
// closing box; and the confirmation question the window asks before it.
#pragma once

#include <string>

#include "import/merge/MergeState.h"

namespace orvalis::import::merge {

// Runs one merge import from the office database at `sourcePath`.
void ImpOrvalis_DB(const std::string& sourcePath);

// "(None.)", or "( Client, Personnel.)": the selected rows of a list.
std::string listText(const std::vector<std::string>& selectedRows);

// The confirmation question for the choices, the current database path and
// the source path.
std::string confirmationText(const MergeChoices& choices, const std::vector<std::string>& officeRowsSelected,
                             const std::vector<std::string>& testRowsSelected, const std::string& currentPath,
                             const std::string& sourcePath);

}  // namespace orvalis::import::merge
