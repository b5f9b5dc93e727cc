/*
 * Runs the test equipment tab on top of OfficeKind, adding what the binding list does not cover:
 * two date pickers and the maker chosen in DBCombo2. Moving to a row fills these in showUnbound,
 * and hasChanged and save compare them with the stored values. The combo holds a maker's text
 * while the row holds its code, so each direction goes through the combo's list. Save checks the
 * input, writes inside saveRecord and calls showSaved only after a successful write.
 */
#include "jet/Transaction.h"
#include "db/QueryBuilder.h"
#include "office/KindRecords.h"
#include "office/OfficeDeletes.h"
#include "office/OfficeManager.h"
#include "shell/MessageBox.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/helpers/FieldValidators.h"

namespace orvalis::office {
namespace {
// Both arrays are read by the same index, so entry i of one must stay the partner of entry i of
// the other. The call of addPickerFields in save names the same pairs again.
const char* const kInstrumentPickers[] = {"TDate1(2)", "TDate1(3)"};
const char* const kInstrumentDateColumns[] = {"InsManDate", "InsCalibDate"};
}  // namespace

InstrumentRecord::InstrumentRecord(OfficeManager& manager) : OfficeKind(manager, kInstrument) {}

void InstrumentRecord::showUnbound(const jet::Row* row) {
  if (!row) return;
  // Showing a stored row ends the adding state; with no row the state, pickers and combo stay as
  // they were.
  adding = false;
  for (int i = 0; i < 2; ++i) c().setText(kInstrumentPickers[i], storedIsoDate(source().value(kInstrumentDateColumns[i])));
  const jet::Value maker = source().value("ManCode");
  const ItemList& makers = c().list("DBCombo2");
  // A null code and a code not in the list both give -1, which shows as an empty combo.
  const int index = maker.isNull() ? -1 : makers.indexOfData(maker.asInteger());
  c().setText("DBCombo2", index < 0 ? std::string() : makers.item(index).text);
}

bool InstrumentRecord::makerDiffers(const jet::Value& stored) {
  const jet::Value chosen = chosenManufacturer();
  // A stored code of a maker the list does not hold was shown as no maker;
  // only choosing one then is a change.
  const bool shown = !stored.isNull() && c().list("DBCombo2").indexOfData(stored.asInteger()) >= 0;
  // With stored code 7 missing from the list, an empty combo counts as unchanged, while choosing
  // maker 3 counts as a change.
  if (!shown) return !chosen.isNull();
  return chosen.isNull() || chosen.asInteger() != stored.asInteger();
}

jet::Value InstrumentRecord::chosenManufacturer() {
  const ItemList& makers = c().list("DBCombo2");
  const std::string& name = c().text("DBCombo2");
  if (name.empty()) return {};
  // The first item with exactly the same text wins. A text that matches no item gives null, the
  // same as an empty combo.
  for (const ListItem& item : makers.items())
    if (item.text == name) return jet::Value(item.data);
  return {};
}

bool InstrumentRecord::hasChanged() {
  if (source().bof()) return false;
  if (boundChanged()) return true;
  for (int i = 0; i < 2; ++i)
    if (dateDiffers(c().text(kInstrumentPickers[i]), source().value(kInstrumentDateColumns[i]))) return true;
  return makerDiffers(source().value("ManCode"));
}

void InstrumentRecord::beginNew() {
  // Without a current row the key remembered earlier is kept.
  if (auto key = source().currentKey()) codeBeforeNew = *key;
  clearBound();
  c().setText("DBCombo2", "");
  adding = true;
  if (m_.view.focus) m_.view.focus("TModel");
  for (const char* picker : kInstrumentPickers) c().setText(picker, "");
}

bool InstrumentRecord::save() {
  if (source().bof() && !adding) {
    messageBox("There is no test equipment record to update. Please create a new test equipment. ");
    return false;
  }
  if (!adding) codeBeforeNew = source().currentKey().value_or(codeBeforeNew);
  // Trimming comes before the checks, so a model of blanks alone is refused as empty and the
  // search for duplicates uses the text that will be stored.
  trimTypedNames();
  if (c().text("TSerialNo").empty() || c().text("TModel").empty()) {
    messageBox("Instrument:  Model and SerialNumber; must be entered", BoxIcon::Exclamation, "Can Not Save");
    return false;
  }
  // Held in a local because showUnbound clears `adding` as soon as a row is shown, and showSaved
  // must still know that the row is new.
  const bool wasAdding = adding;
  std::int64_t code = 0;
  try {
    const bool written = saveRecord("test instrument", [&](const db::RowAsRead& asRead) {
      // An existing record leaves its own key out of the search, or it would be found as its own
      // duplicate. A new record has no key yet, so -1 takes its place.
      const std::int64_t exclude = wasAdding ? -1 : source().currentKey().value_or(-1);
      jet::Params params;
      const std::string same =
          db::sameTexts({{"InsModel", c().text("TModel")}, {"InsSerialNo", c().text("TSerialNo")}}, params);
      // The key goes in last because its placeholder stands last in the query.
      params.push_back(exclude);
      if (!db().query("SELECT 1 FROM Instrument WHERE " + same + " AND InsDel = 0 AND InsCode <> ? LIMIT 1", params)
               .empty()) {
        messageBox(" Another Instrument already have the same information as name and Serial #:Can Not Save!",
                   BoxIcon::Exclamation, "Warning!");
        return false;
      }
      static const char* const kDateNames[] = {"You should enter 'Instrument manufactured date' in this format: '",
                                               "You should enter 'Instrument calibration date' in this format: '"};
      // Returning false here leaves `written` false, so save ends with nothing stored.
      for (int i = 0; i < 2; ++i)
        if (!pickedDateAccepted(c().text(kInstrumentPickers[i]), kDateNames[i], "'. The record is not saved!\"",
                                kInstrumentPickers[i]))
          return false;
      std::vector<jet::Field> fields = boundFields(asRead);
      // The maker is compared with the row as read for this save, the same reading that
      // boundFields uses.
      fields.push_back(asRead.field("ManCode", makerDiffers(asRead["ManCode"]), chosenManufacturer()));
      addPickerFields(fields, asRead, {{"TDate1(2)", "InsManDate"}, {"TDate1(3)", "InsCalibDate"}});
      code = writeRecord(asRead, fields);
      return true;
    });
    if (!written) return false;
  } catch (const jet::DbError& e) {
    messageBox("Instrument Save Error: " + std::to_string(e.number()) + ". " + e.description());
    return false;
  }
  showSaved(code, wasAdding);
  return true;
}

void InstrumentRecord::remove() {
  // False covers a refused question, a failed delete and a record changed by someone else;
  // softDeleteCurrent has dealt with each by then.
  if (!softDeleteCurrent("Do you really want to delete the current test equipment?", instrumentDelete(), "Instrument"))
    return;
  source().refresh();
  m_.Totalrecs();
  messageBox(" The test equipment has been deleted. ", BoxIcon::Exclamation);
}

}  // namespace orvalis::office
