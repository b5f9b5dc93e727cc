/*
 * Keeps the window, the lists and the hand-over in the settings file in step with the platform's
 * current client. Start-up and a client change both go through showClient and then fill the office
 * list as a separate last step. The check before a command compares the server's client with the
 * listed one and runs the client change when they differ. Shut-down withdraws the hand-over and
 * releases the platform objects.
 */
#include "logic/ModuleDocument.h"

#include <fmt/format.h>

#include <filesystem>

#include "logic/ModuleLists.h"
#include "logic/ProgramLocator.h"
#include "mapping/ClientStore.h"
#include "mapping/MappingErrors.h"
#include "mapping/OfficeColumns.h"
#include "mapping/ResetTemplates.h"
#include "shell/MessageBox.h"
#include "shell/NoahHandOverSettings.h"

namespace orvalis::noahmodule {

namespace {

std::string failureText() {
  const Failure f = currentFailure();
  // The cast makes a negative error number print as its 32-bit pattern: -2147467259 becomes
  // 80004005 instead of a signed hex number.
  return f.description + " " + fmt::format("{:X}", static_cast<std::uint32_t>(f.number));
}

// The status panel, the session list and the hand-over for `client`.
void showClient(ModuleModel& model, const std::shared_ptr<noah::Client>& client) {
  model.listedClient = client;
  if (!client) {
    model.panel1 = "No client selected";
    model.List2.clear();
    model.List1.clear();
    // With no client the hand-over is reset, so that the client before does not stay in the
    // settings file.
    ResetOrvalisRegistry(model.settingsFilePath);
  } else {
    model.panel1 = "Client: " + client->firstName() + " " + client->lastName();
    ListClientsSessions(model);
    // The birth date takes the client record's route into stored form; a null date is handed over
    // as empty text.
    const jet::Value born = storedDate(clientRecordFromNoah(*client).birthDate);
    SetOrvalisRegistry(model.settingsFilePath,
                       NoahPatient{client->firstName(), client->middleName(), client->lastName(), client->number(),
                                   born.isNull() ? std::string() : born.asText()});
  }
  model.changed();
}

}  // namespace

void documentStartUp(ModuleModel& model, const std::string& moduleFolder) {
  try {
    model.moduleFolder = moduleFolder;
    // The host mark and the help path below are built from this path, so it must be set first.
    model.settingsFilePath = (std::filesystem::path(moduleFolder) / "Orvalis290S.ini").string();
    model.hostMark = std::make_unique<NoahHostMark>(model.settingsFilePath);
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
    showClient(model, model.startClient);
  } catch (...) {
    messageBox(failureText());
    return;
  }
  // Reached only when the server opened and the client was shown. The database path has to be set
  // before the office list, which otherwise reports it as not set.
  SetOrvalis_DBFile(model);
  ListOrvalisAudiograms(model);
}

void documentClientChanged(ModuleModel& model) {
  try {
    if (!model.ModSvr) return;
    model.exportedClient = false;
    model.exportedClientCode = -32767;
    model.exportedClientIdentity.clear();
    // The position counted among the former client's sessions and means nothing for the new one.
    model.currentSessionPosition = 0;
    showClient(model, model.ModSvr->currentClient());
  } catch (...) {
    messageBox(failureText());
    return;
  }
  ListOrvalisAudiograms(model);
}

bool clientChangedSinceListed(ModuleModel& model) {
  if (!model.ModSvr) return false;
  auto current = model.ModSvr->currentClient();
  // Two null clients both give the empty identity, so staying without a client is no change.
  if (clientIdentity(current) == clientIdentity(model.listedClient)) return false;
  documentClientChanged(model);
  messageBox(current ? "The current NOAH client is now " + current->firstName() + " " + current->lastName() +
                           ". The lists show that client: choose the audiograms again."
                     : std::string("No NOAH client is selected any more."));
  return true;
}

void documentShutDown(ModuleModel& model) {
  try {
    // The hand-over goes before the mark that vouches for its writer.
    ResetOrvalisRegistry(model.settingsFilePath);
    model.hostMark.reset();
    model.ModSvr.reset();
    model.keptObject.reset();
  } catch (...) {
    messageBox("UserDocument_Terminate: " + failureText());
  }
}

}  // namespace orvalis::noahmodule
