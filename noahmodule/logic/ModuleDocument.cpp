#include "logic/ModuleDocument.h"

#include <fmt/format.h>

#include <filesystem>

#include "logic/ModuleLists.h"
#include "logic/ProgramLocator.h"
#include "mapping/MappingErrors.h"
#include "mapping/ResetTemplates.h"
#include "shell/MessageBox.h"
#include "shell/NoahHandOverSettings.h"

namespace orvalis::noahmodule {

namespace {

std::string failureText() {
  const Failure f = currentFailure();
  return f.description + " " + fmt::format("{:X}", static_cast<std::uint32_t>(f.number));
}

}  // namespace

void documentStartUp(ModuleModel& model, const std::string& moduleFolder) {
  try {
    model.moduleFolder = moduleFolder;
    model.settingsFilePath = (std::filesystem::path(moduleFolder) / "Orvalis290S.ini").string();
    model.helpFilePath = noahModuleHelpPath(
        model.settingsFilePath, (std::filesystem::path(moduleFolder) / "Yarvix_Lite_NOAH_module.chm").string());
    model.versionText = std::string(kModuleVersionText) + "  " + kModuleVersionDate;
    model.exportedClientCode = -32767;
    model.exportedClient = false;
    createInitConditions();

    model.ModSvr = model.platform->createModuleServer();
    noah::OpenResult opened = model.ModSvr->open(kModuleIdentity);
    model.keptObject = opened.keptObject;
    if (opened.imcConnection) messageBox("This module is not an IMC Server");

    model.startClient = model.ModSvr->currentClient();
    if (!model.startClient) {
      model.panel1 = "No client selected";
      ResetOrvalisRegistry(model.settingsFilePath);
    } else {
      model.panel1 = "Client: " + model.startClient->firstName() + " " + model.startClient->lastName();
      ListClientsSessions(model);
      SetOrvalisRegistry(model.settingsFilePath,
                         NoahPatient{model.startClient->firstName(), model.startClient->middleName(),
                                     model.startClient->lastName(), model.startClient->number()});
    }
    model.changed();
  } catch (...) {
    messageBox(failureText());
    return;
  }
  SetOrvalis_DBFile(model);
  ListOrvalisAudiograms(model);
}

void documentShutDown(ModuleModel& model) {
  try {
    ResetOrvalisRegistry(model.settingsFilePath);
    model.ModSvr.reset();
    model.keptObject.reset();
  } catch (...) {
    messageBox("UserDocument_Terminate: " + failureText());
  }
}

}  // namespace orvalis::noahmodule
