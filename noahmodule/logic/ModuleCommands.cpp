#include "logic/ModuleCommands.h"

#include <fmt/format.h>

#include <filesystem>

#include "logic/ModuleDocument.h"
#include "logic/ModuleLists.h"
#include "logic/ProcessStart.h"
#include "logic/ProgramLocator.h"
#include "db/OfficeDamage.h"
#include "db/SameStoredTest.h"
#include "db/StoredAudiogramLevels.h"
#include "import/common/ExistingAids.h"
#include "jet/ConnectionRegistry.h"
#include "import/common/OfficeImportMark.h"
#include "jet/DbError.h"
#include "mapping/ActionData.h"
#include "mapping/AudiogramReader.h"
#include "mapping/AudiogramStore.h"
#include "mapping/ClientStore.h"
#include "mapping/MappingErrors.h"
#include "mapping/ResetTemplates.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/NoahHandOverSettings.h"
#include "shell/RecordFailures.h"
#include "shell/AudiogramScale.h"
#include "shell/helpers/TypedValueRefusal.h"
#include "shell/TextConversion.h"

namespace orvalis::noahmodule {

namespace {

bool yes(const std::string& question) { return messageBox(question, BoxButtons::YesNo) == BoxAnswer::Yes; }

std::string hexNumber(std::int32_t number) { return fmt::format("{:X}", static_cast<std::uint32_t>(number)); }

// The position of the module server's current session among the client's sessions; 0 when not found.
std::int32_t currentSessionPositionOf(noah::Sessions& sessions, const std::shared_ptr<noah::Session>& current) {
  for (std::int32_t position = 1; position <= sessions.count(); ++position)
    if (sessions.item(position) == current) return position;
  return 0;
}

// An office test's moment as a NOAH date; a test stored without a time of
// day is at 00:00:00, which NOAH's lists read as the day alone.
noah::NoahDate noahDateOf(const LocalDateTime& when) {
  return noah::NoahDate{when.year, when.month, when.day, when.hour, when.minute, when.second};
}

// A NOAH action's create date as the office test's date and time. A date at
// 00:00:00 carries no time of day: the test gets none rather than midnight.
TestWhen testWhenOf(const noah::NoahDate& d) {
  const LocalDateTime when{d.year, d.month, d.day, d.hour, d.minute, d.second, 0};
  const bool timeOfDay = d.hour != 0 || d.minute != 0 || d.second != 0;
  return TestWhen{when, timeOfDay ? std::optional<LocalDateTime>(when) : std::nullopt};
}

// A list a person reads, one line a value: the first few, and how many
// more. A box taller than the screen would hide its own OK.
std::string valuesListed(const std::vector<std::string>& values) {
  constexpr std::size_t kShown = 12;
  std::string text;
  for (std::size_t i = 0; i < values.size() && i < kShown; ++i) text += "\n- " + values[i];
  if (values.size() > kShown) text += "\n- and " + std::to_string(values.size() - kShown) + " more";
  return text;
}

// What the module says when the record had no place for some values of
// the office audiogram it sent.
std::string notSentText(const std::string& audiogram, const ValuesNotCarried& values) {
  return "The audiogram '" + audiogram +
         "' was sent to NOAH without these values, for which a NOAH audiogram has no place:" + valuesListed(values);
}

// What the module says when the office test had no place for some values
// of the NOAH audiogram it stored, or keeps them otherwise.
std::string notStoredText(const noah::NoahDate& created, const ValuesNotStored& values) {
  return "The NOAH audiogram of " + noahMomentShown(created) +
         " was stored in Orvalis; these values are kept otherwise than NOAH gave them, or not kept:" +
         valuesListed(values);
}

// The office refused the command, said once: a refusal said when the
// office was checked is not said again, and a lock met while reading or
// writing is said as the office being busy, with what was not done. False
// for any other failure, which the command says in its own words. Call
// only inside a catch block.
bool saidOfficeRefusal(const ModuleModel& model, const std::string& notDone) {
  try {
    throw;
  } catch (const OfficeRefusalSaid&) {
    return true;
  } catch (const jet::DbError& e) {
    if (e.kind() != jet::ErrorKind::Locked) return false;
    messageBox(db::busyOfficeText(model.databasePath, "database is locked", notDone), BoxIcon::Exclamation,
               db::kBusyOfficeTitle);
    return true;
  } catch (...) {
  }
  return false;
}

// An office test holding a level past the audiogram's scale goes to no
// other system: NOAH would keep it as a measured threshold. Said as the
// audiogram window says such a value, the first one named; true when
// refused.
bool levelPastScaleRefused(const ModuleModel& model, const ListModel::Entry& entry) {
  auto db = jet::ConnectionRegistry::shared(model.databasePath);
  const std::vector<db::StoredLevelPastScale> past = db::storedLevelsPastScale(*db, entry.itemData);
  if (past.empty()) return false;
  OutsideValue value;
  value.caption = past.front().caption;
  value.text = past.front().text;
  value.field = audiogramScaleField();
  // Corrected where the office keeps it: the audiogram window.
  value.whereShown = "\"View Audiogram in Orvalis\" opens it";
  if (past.size() > 1)
    value.whereShown += ", with " + std::to_string(past.size() - 1) + " more level" + (past.size() > 2 ? "s" : "") +
                        " past the scale";
  noOutsideValue(value, "The audiogram '" + entry.text + "' is not sent to NOAH");
  return true;
}

// The NOAH audiogram of the client's sessions that holds the same data and
// date as `action`: the office test sent before. Null when none does.
std::shared_ptr<noah::Action> sentBefore(ModuleModel& model, noah::Action& action) {
  auto client = model.ModSvr ? model.ModSvr->currentClient() : nullptr;
  auto sessions = client ? client->sessions() : nullptr;
  if (!sessions) return nullptr;
  sessions->filter()->clear();
  const std::vector<std::uint8_t> data = action.data();
  for (std::int32_t s = 1; s <= sessions->count(); ++s) {
    auto actions = sessions->item(s)->actions();
    for (std::int32_t a = 1; a <= actions->count(); ++a) {
      auto other = actions->item(a);
      auto type = other->dataType();
      if (type->code() == kAudiogramCode && type->format() == kAudiogramFormat &&
          other->createDate() == action.createDate() && other->data() == data)
        return other;
    }
  }
  return nullptr;
}

// An office test as a box names it, in the office's date and time formats:
// "15/03/2004 14:30 of the client Ann Lee (Client Code: 3)".
std::string sentTestText(ModuleModel& model, std::int64_t test) {
  const auto office = openOfficeDatabase(OfficeVariant::module(model.databasePath));
  const auto rows =
      office->query("SELECT TstDate, IFNULL(TstTime, ''), IFNULL(CliCode, 0) FROM Test WHERE TstCode = ?", {jet::Value(test)});
  if (rows.empty()) return "Test Code " + std::to_string(test);
  const std::string day = storedDateShown(rows.front().at(0).isNull() ? std::string() : rows.front().at(0).asText());
  const std::string time = storedTimeShown(rows.front().at(1).asText());
  return day + (time.empty() ? std::string() : " " + time) + " of the client " +
         import::clientNamed(*office, rows.front().at(2).asInteger());
}

// The NOAH client copied into the office, or the office client it is taken
// as: sets the exported-client flag and code when it stored or took one.
void copyClientForModule(ModuleModel& model, std::int16_t mode) {
  const auto client = model.ModSvr->currentClient();
  const std::int32_t code = ImportClientToOrvalis(client, mode, OfficeVariant::module(model.databasePath));
  // The office's refusal was said: the command goes no further.
  if (code == kOfficeRefused) throw OfficeRefusalSaid("the office refused the client's copy");
  if (code == kNoOfficeClient) return;
  model.exportedClientCode = code;
  model.exportedClient = true;
  model.exportedClientIdentity = clientIdentity(client);
}

// A copy into the office is an import like the others: none while another
// runs there, whose clients it could add a second time. False when another
// holds the office, which is said.
bool markOfficeForCopy(ModuleModel& model, std::unique_ptr<import::OfficeImportMark>& mark) {
  try {
    // Opened as the module opens the office, its check for damage first.
    (void)openOfficeDatabase(OfficeVariant::module(model.databasePath));
  } catch (const OfficeRefusalSaid&) {
    throw;  // said once, and the command goes no further
  } catch (const std::exception&) {
    return true;  // the copy says why the office cannot be opened
  }
  return import::markOfficeImporting(mark, model.databasePath, import::kModuleCopyKind,
                                     "Nothing was copied into it from NOAH.", "Nothing was written to it from NOAH.");
}

}  // namespace

void ImportClientForModule(ModuleModel& model, std::int16_t mode) {
  std::unique_ptr<import::OfficeImportMark> copying;
  if (!markOfficeForCopy(model, copying)) return;
  copyClientForModule(model, mode);
}

void ImportAudFromOrvalis(ModuleModel& model) {
  int sent = 0;  // audiograms added to the session by this command
  try {
    ListModel& list = model.List3;
    if (list.entries.empty()) {
      messageBox("There are no audiograms found in Orvalis, for current client.");
      return;
    }
    if (!list.anySelected()) {
      messageBox("Please select an audiogram from the client's Orvalis audigrams list.");
      return;
    }
    if (list.currentIndex < 0) {
      messageBox("Please select an audiogram to import to NOAH. ");
      return;
    }
    if (clientChangedSinceListed(model)) return;
    if (!yes(std::string("This will import Orvalis Audiogram to ") + "current NOAH session. Continue? ")) return;
    // The client may have changed while the question was open.
    if (clientChangedSinceListed(model)) return;
    const std::vector<ListModel::Entry> chosen = list.entries;  // the refills below must not move the walk
    for (const auto& entry : chosen) {
      if (!entry.selected) continue;
      if (levelPastScaleRefused(model, entry)) continue;
      clearAudioSession(*model.importRecord);
      std::string comment;
      std::optional<LocalDateTime> testDate;
      ValuesNotCarried notCarried;
      bool done = ReadAudiogramFromOrvalis(model.databasePath, entry.itemData, *model.importRecord, comment, testDate,
                                           &notCarried);
      std::shared_ptr<noah::Action> action;
      if (done) {
        action = model.platform->createAction();
        done = WRITEAud200_ToNOAH(*model.importRecord, *action);
      }
      if (!done) {
        messageBox("Audiogram cannot be read correctly from Orvalis.");
        continue;
      }
      action->setFlag(0);
      // The audiogram keeps the moment it was made: NOAH lists it by its
      // create date, and the way back into the office dates the test by it.
      if (testDate) {
        action->setCreateDate(noahDateOf(*testDate));
        action->setTestDate(noahDateOf(*testDate));
      }
      // An office test sent before is in NOAH already, as the same data of
      // the same moment: it is not sent twice.
      if (sentBefore(model, *action)) {
        messageBox("The audiogram '" + entry.text + "' is in NOAH already (sent before): it was not sent again.");
        continue;
      }
      auto client = model.ModSvr->currentClient();
      auto current = model.ModSvr->currentSession();
      auto sessions = client ? client->sessions() : nullptr;
      const std::int32_t position = sessions ? currentSessionPositionOf(*sessions, current) : 0;
      // The current session reached through the client's collection when it
      // is the last one, else through the module server.
      if (sessions && position > 0 && position == sessions->count())
        sessions->item(position)->actions()->add(action);
      else if (current)
        current->actions()->add(action);
      else
        throw noah::NoahError(noah::kNoahFailed, "There is no current NOAH session.");
      ++sent;
      ListClientsSessions(model);
      if (!notCarried.empty()) messageBox(notSentText(entry.text, notCarried));
    }
  } catch (...) {
    if (saidOfficeRefusal(model, std::string("Nothing ") + (sent > 0 ? "more " : "") + "was sent to NOAH from it."))
      return;
    const Failure f = currentFailure();
    messageBox("ImportAudFromOrvalis_ERROR: " + hexNumber(f.number) + ". " + f.description);
  }
}

void exportAudiogramToOrvalis(ModuleModel& model) {
  int stored = 0;  // audiograms stored by this command
  try {
    ListModel& list = model.List1;
    if (list.currentIndex < 0) return;
    if (!list.anySelected()) {
      messageBox("Please select an audiogram from the client's NOAH audigrams list.");
      return;
    }
    if (clientChangedSinceListed(model)) return;
    if (!yes(std::string("This will import NOAH Audiogram to ") + "current Orvalis File '" + model.databasePath +
             "'. Continue? "))
      return;
    if (clientChangedSinceListed(model)) return;
    std::unique_ptr<import::OfficeImportMark> copying;
    if (!markOfficeForCopy(model, copying)) return;
    // The session's audiograms go to the session's own client, never to a
    // client linked earlier for another one.
    if (model.exportedClient && model.exportedClientIdentity != clientIdentity(model.listedClient))
      model.exportedClient = false;
    if (!model.exportedClient) {
      // What refused the client's copy is said once, with what follows from it.
      KeptRecordFailures refused;
      copyClientForModule(model, kTakeExistingClient);
      if (!model.exportedClient) {
        refused.sayWith("No audiogram was stored: the NOAH client could not be copied to the Orvalis database.");
        return;
      }
    }
    const std::vector<ListModel::Entry> chosen = list.entries;
    // An audiogram exported before is in the office already: it is compared
    // with the tests stored before this export.
    EarlierTests earlier;
    earlier.below = db::nextTestKey(*openOfficeDatabase(OfficeVariant::module(model.databasePath)));
    for (const auto& entry : chosen) {
      if (!entry.selected) continue;
      auto session = model.listedClient->sessions()->item(model.currentSessionPosition);
      auto action = session->actions()->item(entry.itemData);
      if (action->dataType()->code() != 1) {
        messageBox("Selected action is not an audiogram.");
        continue;
      }
      auto source = action->dataType()->format() == 100 ? action->convert(200) : action;
      if (!READAud200_fromNOAH(*model.exportRecord, *source)) {
        messageBox("Audiogram cannot be read correctly from NOAH.");
        continue;
      }
      StoreOutcome outcome;
      if (!SaveAudiogramToOrvalis(*model.exportRecord, model.exportedClientCode, testWhenOf(action->createDate()),
                                  OfficeVariant::module(model.databasePath), earlier, outcome))
        continue;
      if (outcome.heldAlready) {
        messageBox("The NOAH audiogram of " + noahMomentShown(action->createDate()) +
                   " is in the Orvalis database already (exported before): it was not stored again.");
        continue;
      }
      // As the send knows an audiogram sent before, the way back knows one
      // the office sent.
      if (outcome.sentFromOffice) {
        messageBox("The NOAH audiogram of " + noahMomentShown(action->createDate()) +
                   " was sent to NOAH from the Orvalis database, where it is the audiometric test of " +
                   sentTestText(model, outcome.test) + ": it was not stored again.");
        continue;
      }
      ++stored;
      ListOrvalisAudiograms(model);
      if (!outcome.notStored.empty()) messageBox(notStoredText(action->createDate(), outcome.notStored));
      // Levels past the audiogram's scale are kept as NOAH gave them, and
      // named: the audiogram shows them marked, and no fitting takes them.
      std::vector<std::string> past;
      for (const db::StoredLevelPastScale& level :
           db::storedLevelsPastScale(*openOfficeDatabase(OfficeVariant::module(model.databasePath)), outcome.test))
        past.push_back(level.caption + " holds " + level.text);
      if (!past.empty())
        messageBox("The NOAH audiogram of " + noahMomentShown(action->createDate()) +
                   " was stored in Orvalis with levels past the audiogram's scale (-20 to 120 dB HL), kept as NOAH "
                   "gave them and marked wherever the audiogram shows them; no fitting takes them:" +
                   valuesListed(past));
    }
  } catch (...) {
    if (saidOfficeRefusal(model, std::string("Nothing ") + (stored > 0 ? "more " : "") + "was written to it from NOAH."))
      return;
    const Failure f = currentFailure();
    messageBox("exportAudiogramToOrvalis_ERROR: " + std::to_string(f.number) + ". " + f.description);
  }
}

void ExportClient(ModuleModel& model) {
  try {
    if (!yes(std::string("This will import current NOAH Client to ") + "current Orvalis database '" +
             model.databasePath + "'. Continue? "))
      return;
    if (model.exportedClient && model.exportedClientIdentity != clientIdentity(model.ModSvr->currentClient()))
      model.exportedClient = false;
    if (model.exportedClient &&
        !yes(std::string("This client is already exported to Orvalis. ") + "Do you still want to continue?"))
      return;
    ImportClientForModule(model, kAskBeforeDuplicate);
  } catch (...) {
    if (saidOfficeRefusal(model, "Nothing was written to it from NOAH.")) return;
    const Failure f = currentFailure();
    messageBox("ExportClient_Error: " + f.description + ". " + std::to_string(f.number));
  }
}

void OpenOrvalisAudiogram(ModuleModel& model) {
  try {
    if (model.List3.entries.empty()) {
      messageBox("There are no audiograms found in Orvalis, for current client.");
      return;
    }
    if (model.List3.currentIndex < 0) {
      messageBox("Please select an audiogram to import to NOAH. ");
      return;
    }
    SetAudiogramOrvalisRegistry(model.settingsFilePath,
                                model.List3.entries[static_cast<std::size_t>(model.List3.currentIndex)].itemData);
    startOrvalis(model);
  } catch (...) {
    messageBox("OpenOrvalisAudiogram_ERR: " + currentFailure().description);
  }
}

void startOrvalisCommand(ModuleModel& model) {
  ReSetAudiogramOrvalisRegistry(model.settingsFilePath);
  startOrvalis(model);
}

void startOrvalis(ModuleModel& model) {
  auto programIn = [](const std::string& folder) { return (std::filesystem::path(folder) / kMainProgramFile).string(); };
  StartResult result = startDetached(programIn(model.programPath));
  if (result.number == kFileNotFound || result.number == kPathNotFound) {
    model.programPath = FindOrvalisPath(model);
    if (model.programPath.empty()) return;
    result = startDetached(programIn(model.programPath));
  }
  if (!result.ok()) messageBox("startOrvalis_ERROR: " + result.description + ". " + std::to_string(result.number));
}

}  // namespace orvalis::noahmodule
