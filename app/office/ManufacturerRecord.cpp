/*
 * Runs the manufacturer tab, whose boxes all come from the binding list. Save trims and checks the
 * name, looks for a live maker of the same name and writes, all but the first two inside
 * saveRecord, then refreshes the manufacturers and finds the saved row by its key. Delete also
 * reads the model and instrument tabs again, because their rows may have named the maker.
 */
#include "jet/Transaction.h"
#include "db/QueryBuilder.h"
#include "office/ManufacturerLookup.h"
#include "office/KindRecords.h"
#include "office/OfficeDeletes.h"
#include "office/OfficeManager.h"
#include "shell/MessageBox.h"

namespace orvalis::office {

ManufacturerRecord::ManufacturerRecord(OfficeManager& manager) : OfficeKind(manager, kManufacturer) {}

void ManufacturerRecord::showUnbound(const jet::Row* row) {
  // A row whose name is null does not end the adding state.
  if (row && !source().value("ManName").isNull()) adding = false;
}

void ManufacturerRecord::beginNew() {
  if (auto key = source().currentKey()) codeBeforeNew = *key;
  clearBound();
  adding = true;
  if (m_.view.focus) m_.view.focus("ComName");
  c().setText("PText1(3)", "");
}

void ManufacturerRecord::emptyBeforeMove() { c().setText("PText1(3)", ""); }

bool ManufacturerRecord::save() {
  if (source().bof() && !adding) {
    messageBox("There is no manufacturer record to update. Please create a new manufacturer. ");
    return false;
  }
  // For an existing record the current key is remembered; when there is none, the earlier one
  // stays.
  if (!adding) codeBeforeNew = source().currentKey().value_or(codeBeforeNew);
  trimTypedNames();
  if (c().text("ComName").empty()) {
    messageBox("Manufacturer: Company Name must be entered", BoxIcon::Exclamation, "Can Not Save");
    return false;
  }
  // Taken before the write because showing a row can clear `adding`, which the steps after it
  // still depend on.
  const bool wasAdding = adding;
  std::int64_t code = 0;
  try {
    const bool written = saveRecord("manufacturer", [&](const db::RowAsRead& asRead) {
      // The record's own key is left out of the search, so saving a maker under its unchanged name
      // is not refused.
      const std::int64_t exclude = wasAdding ? -1 : source().currentKey().value_or(-1);
      jet::Params params;
      const std::string sameName = db::sameTexts({{"ManName", c().text("ComName")}}, params);
      params.push_back(exclude);
      if (!db().query("SELECT 1 FROM Manufacturer WHERE " + sameName + " AND ManDel = 0 AND ManCode <> ? LIMIT 1", params)
               .empty()) {
        messageBox(" Another Manufacturer already have the same  name. Can Not Save!", BoxIcon::Exclamation,
                   "Warning!");
        return false;
      }
      code = writeRecord(asRead, boundFields(asRead));
      return true;
    });
    if (!written) return false;
  } catch (const jet::DbError& e) {
    messageBox("ManSaveError: " + std::to_string(e.number()) + ". " + e.description());
    return false;
  }
  codeBeforeNew = code;
  if (wasAdding) {
    m_.Totalrecs();
    m_.DoCancelOFF();
  }
  m_.refreshManufacturers();
  // The key leads back to the saved row after the refresh, whatever place it now has.
  source().findKey(code);
  m_.Totalrecs();
  return true;
}

void ManufacturerRecord::remove() {
  if (!softDeleteCurrent("Do you really want to discard the manufacturer?", manufacturerDelete(), "Manufacturer"))
    return;
  m_.refreshManufacturers();
  // Models and instruments that named the maker show it gone.
  for (int kind : {kAidModel, kInstrument}) {
    // A tab with a new record being typed is left alone, since showing a stored row there would
    // replace the typing.
    if (m_.kind(kind).adding) continue;
    db::RecordSource& other = m_.source(kind);
    // The key is taken before the refresh so that the tab can return to the record it was showing.
    const auto shown = other.currentKey();
    other.refresh();
    if (shown) other.findKey(*shown);
  }
  m_.Totalrecs();
  messageBox(" The manufacturer has been deleted.", BoxIcon::Exclamation);
}

}  // namespace orvalis::office
