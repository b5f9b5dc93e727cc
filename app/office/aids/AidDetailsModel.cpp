/*
 * Runs the editing of one hearing aid: opening, New and Cancel, saving, deleting and the question
 * on leaving. `entry` is what the person edits, while `remembered_` and `read_` hold the aid and
 * its row as loaded. Opening and saving renew these copies, so changes are found by comparison and
 * saved against the row that was read. `addingState_`, `aidShown_` and `openedOnListAid_` hold the
 * mode, which decides what New and Cancel do. After a write or delete, refreshOffice brings the
 * Office Manager's lists into line.
 */
#include "office/aids/AidDetailsModel.h"

#include <cstdlib>

#include "db/HeldModels.h"
#include "jet/DbError.h"
#include "office/OfficeDeletes.h"
#include "office/AidLists.h"
#include "office/GuardedSave.h"
#include "office/OfficeState.h"
#include "office/OthersLike.h"
#include "shell/LeavingQuestion.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace orvalis::office {

// One map for the whole program, made at the first call. It is handed out by reference, so a
// window's entry is seen by whoever looks it up later.
std::map<int, ClientHandBack>& clientHandBackTargets() {
  static std::map<int, ClientHandBack> targets;
  return targets;
}

AidDetailsModel::AidDetailsModel(OfficeManager& office) : office_(office) {
  shellState().aidWindowLoaded = true;
  // The entry holds `this`, so it must not outlive the model; the destructor takes it out.
  clientHandBackTargets()[11] = [this](std::int64_t code, const std::string& first, const std::string& last) {
    attachClient(code, first, last);
  };
  manufacturerLabel = "Manufacturer: " + office.controls().text("Manfcr");
  modelLabel = "Model: " + office.controls().text("model");
  const jet::Value key = office.source(kAidModel).bof() ? jet::Value() : office.source(kAidModel).value("AidCode");
  // Without a current model nothing is opened: the labels stand, and the model code stays 0.
  if (key.isNull()) return;
  entry.aidCode = key.asInteger();
  remembered_.aidCode = entry.aidCode;
  if (officeState().newIndividualAid) {
    // False means Cancel has no aid to go back to, so newAid would start another empty one.
    openedOnListAid_ = false;
    newAid();
    return;
  }
  const auto selected = office.controls().list("aidListBox").selectedData();
  if (!selected) {
    messageBox("There is no hearing aid to edit. ");
    newAid();
    openedOnListAid_ = false;
  } else {
    openedOnListAid_ = true;
    openExistingAid(*selected);
  }
}

AidDetailsModel::~AidDetailsModel() {
  shellState().aidWindowLoaded = false;
  clientHandBackTargets().erase(11);
}

void AidDetailsModel::notify() {
  if (changed) changed();
}

void AidDetailsModel::openExistingAid(std::int64_t cliAidCode) {
  if (cliAidCode <= 0) return;
  officeState().newIndividualAid = false;
  addingState_ = 0;
  try {
    auto aid = loadIndividualAid(office_.db(), cliAidCode);
    if (!aid) return;
    entry = *aid;
    remembered_ = *aid;
    // The row is read a second time in raw form, because the save must put back untouched fields
    // as stored and not as loadIndividualAid adjusted them.
    read_ = readIndividualAidRow(office_.db(), cliAidCode).value_or(db::RowAsRead());
    clientLabel = "Client: None";
    // When the owner's client row is not found, the label stays at None but entry keeps the
    // owner's code.
    if (aid->cliCode) {
      const auto rows = office_.db().query("SELECT CliName, CliLastName FROM Client WHERE CliCode = ?", {*aid->cliCode});
      if (!rows.empty()) clientLabel = "Client: " + rows[0].at(0).asText() + " " + rows[0].at(1).asText();
    }
    aidShown_ = true;
  } catch (const jet::DbError& e) {
    messageBox("openExistingAid_Error: " + e.description() + ". " + std::to_string(e.number()));
  }
  notify();
}

// Only the model code survives, because a new aid belongs to the model the window was loaded for.
// Setting `remembered_` to the same blank drops the former aid's values from later comparisons.
void AidDetailsModel::initializeData() {
  const std::int64_t model = entry.aidCode;
  entry = IndividualAid{};
  entry.aidCode = model;
  remembered_ = entry;
  read_ = {};
  clientLabel = "Client: None";
  aidShown_ = false;
}

namespace {
const LeavingQuestion kAidLeavingQuestion{"Do you want to save the new hearing aid? ",
                                          "Do you want to save the changes to the hearing aid? ", BoxButtons::YesNo,
                                          ""};
}  // namespace

Unsaved AidDetailsModel::unsaved() const {
  // A loaded aid also differs from a blank one, so aidShown_ is needed to tell a new aid from a
  // stored one.
  if (AidDATAEntered() && !aidShown_) return Unsaved::NewRecord;
  return dataHasChanged() ? Unsaved::Changes : Unsaved::Nothing;
}

void AidDetailsModel::newCommand() {
  // New leaves the aid shown for an empty one: its changes are asked about
  // first, as closing asks. (New while adding is Cancel, the person's own
  // word to drop the new aid.)
  if (addingState_ == 0 && !mayLeave(unsaved(), kAidLeavingQuestion, [this] { return saveHearingAid(); })) {
    // A save that was refused may already have trimmed the serial or cut the ear to one letter, so
    // the window is shown again even though it stays.
    notify();
    return;
  }
  newAid();
}

// Works as a switch. Outside adding it starts an empty aid; while adding it goes back to the aid
// selected in the list. If the window was not opened on a list aid, it clears the entry and stays
// in adding.
void AidDetailsModel::newAid() {
  if (addingState_ == 0 || !openedOnListAid_) {
    addingState_ = 1;
    initializeData();
    officeState().newIndividualAid = true;
  } else {
    addingState_ = 0;
    const auto selected = office_.controls().list("aidListBox").selectedData();
    if (selected) openExistingAid(*selected);
    officeState().newIndividualAid = false;
  }
  notify();
}

// Compares with a blank aid of the same model and leaves the aid's own code out, so a lone owner
// or colour already counts as entered.
bool AidDetailsModel::AidDATAEntered() const {
  IndividualAid blank;
  blank.aidCode = entry.aidCode;
  IndividualAid now = entry;
  now.cliAidCode = 0;
  return !(now == blank);
}

// Compares values, not keystrokes: typing a field back to its old text counts as no change.
bool AidDetailsModel::dataHasChanged() const { return aidShown_ && !(entry == remembered_); }

void AidDetailsModel::refreshOffice(bool countChange, int delta) {
  if (countChange) {
    for (const char* counter : {"TAids", "MAids"}) {
      // The counts are kept as the text of their boxes: "12" with a delta of -1 becomes "11". Text
      // that is no number counts as 0, and the result does not go below 0.
      const long long n = std::atoll(office_.controls().text(counter).c_str()) + delta;
      office_.controls().setText(counter, std::to_string(n < 0 ? 0 : n));
    }
    auto& links = officeLinks();
    if (links.testMenuLoaded && links.testMenuLoaded() && links.rebuildTestMenuAids) links.rebuildTestMenuAids();
  }
  office_.makeAidListViewOfModel();
  ItemList& list = office_.controls().list("aidListBox");
  // Found by code, since its position may differ after the rebuild. Cancel in newAid later relies
  // on this selection.
  if (entry.cliAidCode > 0) list.select(list.indexOfData(entry.cliAidCode));
  office_.listeYap1();
  office_.ListClientsAids();
  if (office_.changed) office_.changed();
}

bool AidDetailsModel::saveHearingAid() {
  entry.ear = normalizedEar(entry.ear);
  // The serial is stored and compared without the blanks at its ends, as
  // names are: "S-1 " is the aid S-1's lookalike, asked about as its
  // duplicate, and a serial of blanks is none.
  entry.serial = db::typedName(entry.serial);
  if (entry.serial.empty()) {
    messageBox("Hearing Aid Serial #; must be entered", BoxIcon::Exclamation, "Can Not Save");
    return false;
  }
  // The window's own mode decides, not the program-wide hand-over that
  // another opening may have changed since.
  const bool isNew = adding();
  // Neither adding nor on a stored aid, as when the window opened without a current model.
  if (!isNew && entry.cliAidCode < 1) {
    messageBox(" To input a new individual Hearing Aid, please click NEW button To save the changes on a specific "
               "Hearing Aid, please select it from the list first, and then make the changes and SAVE.",
               BoxIcon::Exclamation, "Warning!");
    return false;
  }
  if (!aidDatesAccepted(entry.warrantyDate, entry.purchaseDate)) return false;
  try {
    const db::RowAsRead asRead = isNew ? db::RowAsRead() : read_;
    // A copy is written because the insert sets its code before the commit; if the save then
    // fails, entry still counts as not stored.
    IndividualAid toWrite = entry;
    if (isNew) toWrite.cliAidCode = 0;
    // A new aid is of a model, and an aid is sold to a client, only while
    // another workstation has not deleted them.
    db::StillAsShown alsoShown;
    if (isNew) db::stillAModel(alsoShown, entry.aidCode);
    // An owner left as it was is not checked, so the other fields can be saved even if that client
    // has since been deleted.
    if (entry.cliCode && entry.cliCode != remembered_.cliCode) db::stillAClient(alsoShown, *entry.cliCode);
    // The serial question is put before the save's transaction; the
    // transaction checks that the aids it found are still the ones there are.
    const auto ask = [&]() -> std::optional<db::StillAsShown> {
      db::StillAsShown answered;
      if (!askAboutOthers(office_.db(), aidsWithSerial(entry.aidCode, entry.serial, isNew ? 0 : entry.cliAidCode),
                          " Another Hearing Aid  already have the same information as Serial No Do you want to Continue?",
                          answered))
        return std::nullopt;
      return answered;
    };
    const SaveResult result = saveOverRowAsRead(office_.db(), asRead, "hearing aid", ask, [&] {
      return saveIndividualAid(office_.db(), toWrite, isNew ? IndividualAid{} : remembered_, asRead);
    }, alsoShown);
    // Reload replaces the typing with the stored aid and still counts as not saved, so a caller
    // about to leave stays.
    if (result == SaveResult::Reload) openExistingAid(entry.cliAidCode);
    if (result != SaveResult::Written) return false;
    entry = toWrite;
    remembered_ = entry;
    // The row just written becomes the base of the next save, which would otherwise compare with
    // values from before this one.
    read_ = readIndividualAidRow(office_.db(), entry.cliAidCode).value_or(db::RowAsRead());
  } catch (const jet::DbError& e) {
    messageBox("Saving Hearing Aid Error: " + e.description() + ". " + std::to_string(e.number()),
               BoxIcon::Exclamation);
    return false;
  }
  aidShown_ = true;
  // The delta counts only for a new aid; saving a stored one leaves the counters alone.
  refreshOffice(isNew, +1);
  // From here on Cancel has a stored aid to return to.
  openedOnListAid_ = true;
  officeState().newIndividualAid = false;
  addingState_ = 0;
  notify();
  return true;
}

bool AidDetailsModel::AidDelete() {
  if (adding()) {
    messageBox(
        "'Save' or 'Cancel' the operation of, 'Adding New Record' on Individual Hearing Aids. Before another process.");
    return false;
  }
  if (entry.cliAidCode <= 0) return false;
  try {
    // The aid goes only as the window shows it, with the tests and repairs
    // it had as the question was put: another workstation may have sold,
    // changed, tested, repaired or deleted it since.
    db::StillAsShown shown;
    shown.unchanged("hearing aid", read_);
    db::stillTheSameRows(shown, office_.db(), "hearing aid", individualAidDelete(), entry.cliAidCode);
    if (messageBox("Do you really want to delete the selected hearing aid and all related tests?", BoxButtons::YesNo,
                   "Attention") != BoxAnswer::Yes)
      return false;
    const db::Acted acted = db::actOnStillAsShown(office_.db(), shown, [&] {
      deleteIndividualAid(office_.db(), entry.cliAidCode);
      return true;
    });
    if (acted.departure && acted.departure->how == db::Departure::How::Removed) {
      db::tellDeparture(*acted.departure, "there was nothing left to delete");
      // Cleared before the refresh, so that the rebuilt list is not searched for an aid that is
      // gone.
      entry.cliAidCode = 0;
      refreshOffice(false, 0);
      openedOnListAid_ = false;
      addingState_ = 0;
      newAid();
      return false;
    }
    if (acted.departure) {
      db::tellDeparture(*acted.departure, "it was not deleted", " The window now shows it as it is stored.");
      // Reading the aid again also renews `read_`, so another try at deleting starts from what is
      // stored now.
      openExistingAid(entry.cliAidCode);
      refreshOffice(false, 0);
      return false;
    }
  } catch (const jet::DbError& e) {
    messageBox("AidDelete_Error: " + e.description());
    return false;
  }
  entry.cliAidCode = 0;
  refreshOffice(true, -1);
  openedOnListAid_ = false;
  // With adding off, newAid is sure to start an empty aid and not to act as Cancel.
  addingState_ = 0;
  newAid();
  return true;
}

bool AidDetailsModel::OpenRepair() {
  if (adding()) {
    messageBox("'Save' or 'Cancel' the operation of, 'Adding New Record' on Individual Hearing Aids. Before another "
               "process.");
    return false;
  }
  if (entry.cliAidCode <= 0) {
    messageBox("No specific hearing aid has been selected.");
    return false;
  }
  return true;
}

// Changes only `entry`. The new owner counts as an unsaved change and reaches the database with
// the next save.
void AidDetailsModel::attachClient(std::int64_t cliCode, const std::string& firstName, const std::string& lastName) {
  entry.cliCode = cliCode;
  clientLabel = "Client: " + firstName + " " + lastName;
  notify();
}

void AidDetailsModel::removeClient() {
  entry.cliCode.reset();
  clientLabel = "Client: None";
  notify();
}

bool AidDetailsModel::unloadPrompts() {
  // Yes with a save that was refused or failed keeps the window and the
  // typing, so nothing the operator meant to keep is lost.
  const bool closing = mayLeave(unsaved(), kAidLeavingQuestion, [this] { return saveHearingAid(); });
  // Lowered as soon as closing is agreed; the destructor does it too, for a model that goes
  // without this question.
  if (closing) shellState().aidWindowLoaded = false;
  return closing;
}

}  // namespace orvalis::office
