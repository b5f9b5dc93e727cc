// The module document's start-up and shut-down: settings and help file,
// reset templates, the NOAH module server opened under the module's
// identity, the current client taken once, the hand-over written, the paths
// located and the lists filled; on shut-down the hand-over withdrawn.
#pragma once

#include <cstdint>
#include <string>

#include "logic/ModuleModel.h"

namespace orvalis::noahmodule {

// Manufacturer id 95 in the upper 16 bits, module id 34 in the lower.
inline constexpr std::int32_t kModuleIdentity = (95 << 16) | 34;
inline constexpr const char* kModuleVersionText = "Yarvix Orvalis NOAH Lite ver: 1.3";
inline constexpr const char* kModuleVersionDate = "08/29/2007";

void documentStartUp(ModuleModel& model, const std::string& moduleFolder);
void documentShutDown(ModuleModel& model);

// The platform's current client changed under the open document: the
// client is read again, the status panel, the lists and the hand-over follow
// it, and the exported-client link is dropped so nothing is filed under the
// client before.
void documentClientChanged(ModuleModel& model);

// Reads the current client before a command that files or fetches
// audiograms. When it is no longer the client the lists show, the document
// follows the new client, tells the operator to choose again and answers
// true: the command must stop, as its choice was made for another client.
bool clientChangedSinceListed(ModuleModel& model);

}  // namespace orvalis::noahmodule
