/*
 * Shows, edits, saves and deletes hearing aid models, the rows of HearingAid, each with the client
 * aids recorded under it. The flag `adding` steers the save: beginNew sets it, showing a stored
 * row clears it, and save reads it to tell a new model from a changed one. The save checks for
 * duplicates and writes inside one saveRecord callback, while the delete first notes what depends
 * on the model, then asks, and removes only if that still holds. Both refresh the manager's lists
 * only after success.
 */
#include "office/OfficeDeletes.h"
#include "db/QueryBuilder.h"
#include "office/KindRecords.h"
#include "office/ManufacturerLookup.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "jet/Transaction.h"
#include "shell/MessageBox.h"

namespace orvalis::office {

AidModelRecord::AidModelRecord(OfficeManager& manager) : OfficeKind(manager, kAidModel) {}

void AidModelRecord::showUnbound(const jet::Row* row) {
  // With no row, or one without a key, the boxes and `adding` stay as they are.
  if (!row || source().value("AidCode").isNull()) return;
  const jet::Value manCode = source().value("ManCode");
  const std::string name = source().value("manName").asText();
  // The maker's name appears only beside a usable code: a null or negative ManCode leaves the box
  // blank even if a name was read.
  c().setText("Manfcr", !manCode.isNull() && manCode.asInteger() >= 0 && !name.empty() ? name : std::string());
  m_.makeAidListViewOfModel();
  adding = false;
}

bool AidModelRecord::hasChanged() {
  if (source().bof()) return false;
  return textDiffers(c().text("model"), source().value("AidModel")) ||
         textDiffers(c().text("BType1"), source().value("AidBattType")) ||
         textDiffers(c().text("AType"), source().value("AidType")) ||
         textDiffers(c().text("Manfcr"), source().value("manName")) ||
         textDiffers(c().text("Comment"), source().value("AidComment"));
}

void AidModelRecord::beginNew() {
  // The key must be taken before the boxes are cleared and `adding` is set, while the source still
  // stands on the row shown.
  if (auto key = source().currentKey()) codeBeforeNew = *key;
  clearBound();
  adding = true;
  c().list("aidListBox").clear();
  c().setText("MAids", "0");
  if (m_.view.focus) m_.view.focus("model");
  c().setText("Manfcr", "");
}

bool AidModelRecord::save() {
  // An empty source is acceptable only for a new model; a change needs a current row to write to.
  if (source().bof() && !adding) {
    messageBox("There is no hearing aid model record to update. Please create a new hearing aid model. ");
    return false;
  }
  if (!adding) codeBeforeNew = source().currentKey().value_or(codeBeforeNew);
  // Trimming comes before the checks, so that the empty test and the duplicate query see the text
  // that will be stored.
  trimTypedNames();
  if (c().text("model").empty()) {
    messageBox("Hearing Aid: Model and Type; must be entered", BoxIcon::Exclamation, "Can Not Save");
    return false;
  }
  const bool wasAdding = adding;
  std::int64_t code = 0;
  try {
    const bool written = saveRecord("hearing aid model", [&](const db::RowAsRead& asRead) {
      // A model being changed must not count as its own duplicate: for key 12 the query ends in
      // AidCode <> 12. A new model passes -1.
      const std::int64_t exclude = wasAdding ? -1 : source().currentKey().value_or(-1);
      jet::Params params;
      const std::string sameName = db::sameTexts({{"AidModel", c().text("model")}}, params);
      // The parameters follow the order of the question marks: sameTexts adds those of the name
      // condition first, so the excluded key has to come last.
      params.push_back(exclude);
      // Only rows with AidDel = 0 count, so the name of a model marked deleted can be used again.
      if (!db().query("SELECT 1 FROM HearingAid WHERE " + sameName + " AND AidDel = 0 AND AidCode <> ? LIMIT 1", params)
               .empty()) {
        messageBox(" You have chosen an existing model name. Duplicate models are not allowed!", BoxIcon::Exclamation,
                   "Warning!");
        return false;
      }
      std::vector<jet::Field> fields = boundFields(asRead);
      // The maker as read stays unless the operator named another; a new
      // maker named in Manfcr is stored with the model, or not at all.
      const std::string maker = c().text("Manfcr");
      // A new model has no row as read, so its maker is always looked up, and an empty box stores
      // a null ManCode. For a changed model the names are compared, but it is the code that is
      // stored.
      if (asRead.empty() || textDiffers(maker, asRead["manName"]))
        fields.push_back({"ManCode", maker.empty() ? jet::Value() : jet::Value(findOrAddManufacturer(db(), maker))});
      else
        fields.push_back(asRead.field("ManCode", false, {}));
      code = writeRecord(asRead, fields);
      return true;
    });
    if (!written) return false;
  } catch (const jet::DbError& e) {
    messageBox("Aid Model Save Error: " + std::to_string(e.number()) + ". " + e.description());
    return false;
  }
  // The save may have added a maker, so the manufacturer list is filled again.
  m_.refreshManufacturers();
  showSaved(code, wasAdding);
  m_.listeYap1();
  m_.ListClientsAids();
  return true;
}

void AidModelRecord::remove() {
  if (source().bof()) {
    messageBox("There is no record to delete.");
    return;
  }
  try {
    // Its aids, with their tests, repairs and the services booked on them,
    // are those there are as the question is put: an aid a colleague sold
    // or corrected meanwhile stops the delete.
    db::StillAsShown listed = dependentsNow(aidModelDelete());
    if (messageBox(
            "Do you really want to delete the current hearing aid model and all related hearing aids and tests?",
            BoxButtons::YesNo, "Attention") != BoxAnswer::Yes)
      return;
    // The aids the delete takes with it are those the model's list shows:
    // one another workstation added or took away meanwhile stops it.
    std::vector<std::int64_t> listedAids;
    // Each item's data is the key of a client aid, which is what the CliAidCode comparison needs.
    for (const ListItem& item : c().list("aidListBox").items()) listedAids.push_back(item.data);
    listed.exactly(recordName(), "CliAid", "CliAidCode", "AidCode", *source().currentKey(), listedAids);
    const bool removed =
        removeShown([&](std::int64_t code) { db::deleteWithRows(db(), aidModelDelete(), code); }, listed);
    // When nothing was removed, the list and the totals stay as they were.
    if (!removed) return;
  } catch (const jet::DbError& e) {
    messageBox("Aid Model Delete Error: " + std::to_string(e.number()) + ". " + e.description());
    return;
  }
  c().list("aidListBox").clear();
  c().setText("MAids", "0");
  source().refresh();
  m_.TotAids();
  m_.Totalrecs();
  auto& links = officeLinks();
  // Both hooks may be unset, so each is tested before it is called, and the menu is rebuilt only
  // while it is loaded.
  if (links.testMenuLoaded && links.testMenuLoaded() && links.rebuildTestMenuAids) links.rebuildTestMenuAids();
  m_.listeYap1();
  m_.ListClientsAids();
}

}  // namespace orvalis::office
