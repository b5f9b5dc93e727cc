// The module's commands: office audiograms into the current NOAH session,
// NOAH audiograms and the NOAH client into the office database, and the main
// program started on the client or on one office audiogram.
#pragma once

#include "logic/ModuleModel.h"

namespace orvalis::noahmodule {

void ImportAudFromOrvalis(ModuleModel& model);
void exportAudiogramToOrvalis(ModuleModel& model);
void ExportClient(ModuleModel& model);
void OpenOrvalisAudiogram(ModuleModel& model);
// "Start Orvalis": no audiogram handed over, then the main program started.
void startOrvalisCommand(ModuleModel& model);
void startOrvalis(ModuleModel& model);

// The office client of the NOAH client, linked by the client copy: sets the
// exported-client flag and code when it stored or took one.
void ImportClientForModule(ModuleModel& model, std::int16_t mode);

}  // namespace orvalis::noahmodule
