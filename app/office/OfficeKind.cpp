/*
 * Holds what the office tabs share. The binding list fills, compares, clears and collects the
 * plain boxes, and each kind adds its other controls. A save passes through saveRecord, which
 * hands one reading of the row to the questions and to the write; writeRecord then inserts or
 * updates, and showSaved moves the tab to the row. A delete reads the dependents, asks, and acts
 * through removeShown if all is still as shown. `adding` selects insert or update, so it must not
 * change before the write is done.
 */
#include "office/OfficeKind.h"

#include "db/QueryBuilder.h"
#include "db/TextDates.h"
#include "office/ManufacturerLookup.h"
#include "office/OfficeManager.h"
#include "office/OthersLike.h"
#include "shell/ShellState.h"
#include "shell/MessageBox.h"
#include "shell/MultiLineText.h"
#include "jet/Transaction.h"
#include "shell/helpers/FieldValidators.h"

namespace orvalis::office {

db::RecordSource& OfficeKind::source() { return m_.source(index_); }
FormControls& OfficeKind::c() { return m_.controls(); }
jet::Connection& OfficeKind::db() { return m_.db(); }

void OfficeKind::repositioned() {
  const jet::Row* row = source().currentRow();
  // With no row each bound box is emptied, and showUnbound then gets null.
  for (const Binding& b : bindings()) c().setText(b.control, row ? source().value(b.column).asText() : std::string());
  showUnbound(row);
}

bool OfficeKind::hasChanged() {
  // Without a record there are no stored values to compare with, so nothing counts as changed.
  if (source().bof()) return false;
  return boundChanged();
}

bool OfficeKind::boundDiffers(const Binding& b, const jet::Value& stored) const {
  const std::string& box = m_.controls().text(b.control);
  return b.phone ? phoneDiffers(box, stored) : textDiffers(box, stored);
}

bool OfficeKind::boundChanged() {
  for (const Binding& b : bindings())
    if (boundDiffers(b, source().value(b.column))) return true;
  return false;
}

// Looks at the boxes alone, without a stored row. A phone box holding just its empty form does not
// count as entered.
bool OfficeKind::boundEntered() const {
  for (const Binding& b : bindings()) {
    const std::string& box = m_.controls().text(b.control);
    if (b.phone ? !isEmptyPhone(box) : !box.empty()) return true;
  }
  return false;
}

void OfficeKind::clearBound() {
  for (const Binding& b : bindings()) c().setText(b.control, "");
}

db::RowAsRead OfficeKind::rowAsRead() {
  const jet::Row* row = source().currentRow();
  // An empty RowAsRead stands for a new record, which has no stored row to compare with.
  if (adding || !row) return {};
  const db::RecordSourceDefinition& d = source().definition();
  return db::RowAsRead(d.table, d.keyColumn, d.deleteFlag, *row);
}

void OfficeKind::trimTypedNames() {
  for (const Binding& b : bindings())
    if (b.name) trimTypedBox(b.control);
}

void OfficeKind::trimTypedBox(const char* control) {
  const std::string trimmed = typedName(c().text(control));
  // The box is set only when trimming altered its text.
  if (trimmed != c().text(control)) c().setText(control, trimmed);
}

std::vector<jet::Field> OfficeKind::boundFields(const db::RowAsRead& asRead) const {
  std::vector<jet::Field> fields;
  for (const Binding& b : bindings()) {
    const std::string& box = m_.controls().text(b.control);
    // The box is compared as it stands but a name is stored trimmed. Instrument and manufacturer
    // saves have trimmed the name boxes by now, so both use the same text. An empty box is stored
    // as null.
    fields.push_back(asRead.field(b.column, boundDiffers(b, asRead[b.column]), textOrNull(b.name ? typedName(box) : box)));
  }
  return fields;
}

void OfficeKind::addPickerFields(std::vector<jet::Field>& fields, const db::RowAsRead& asRead,
                                 std::initializer_list<std::pair<const char*, const char*>> pickerColumns) const {
  for (const auto& [picker, column] : pickerColumns) {
    const std::string& picked = m_.controls().text(picker);
    // An empty picker is written as null, like an empty box.
    fields.push_back(asRead.field(column, dateDiffers(picked, asRead[column]), textOrNull(picked)));
  }
}

void OfficeKind::addGenderField(std::vector<jet::Field>& fields, const db::RowAsRead& asRead, const char* column,
                                const char* femaleRibbon, const char* maleRibbon) const {
  const bool female = m_.controls().pressed(femaleRibbon), male = m_.controls().pressed(maleRibbon);
  // Female is stored as "0" and male as "1"; female is taken if both are pressed, and null if
  // neither is.
  fields.push_back(asRead.field(column, genderDiffers(asRead[column], female, male),
                                female ? jet::Value("0") : male ? jet::Value("1") : jet::Value()));
}

std::int64_t OfficeKind::writeRecord(const db::RowAsRead& asRead, const std::vector<jet::Field>& fields) {
  const db::RecordSourceDefinition& d = m_.source(index_).definition();
  if (adding) return db().insert(d.table, fields);
  // The key comes from the row as read, not from the source's present position, so the update goes
  // to the record that was compared.
  db().update(d.table, fields, d.keyColumn, jet::Value(asRead.key()));
  return asRead.key();
}

bool OfficeKind::saveRecord(const std::string& recordName, const KindQuestions& ask,
                            const std::function<bool(const db::RowAsRead&)>& write) {
  if (!adding && !source().currentRow()) {
    // The row went from the table after the tab showed it.
    messageBox(otherUserDeletedText(recordName), BoxIcon::Exclamation, db::kOtherUserTitle);
    return false;
  }
  // Read once and given to both callbacks, so the questions and the write judge the typing against
  // the same values.
  const db::RowAsRead asRead = rowAsRead();
  const SaveResult result =
      saveOverRowAsRead(db(), asRead, recordName, [&] { return ask(asRead); }, [&] { return write(asRead); });
  // The other user's record, read again and shown; the typing here goes.
  if (result == SaveResult::Reload) source().findKey(asRead.key());
  // A reload counts as not written, so the caller must not go on to show the record as saved.
  return result == SaveResult::Written;
}

// Nothing returned means the save is refused. Otherwise the result carries what refuseForOthers
// filled in, for the caller to pass on.
std::optional<db::StillAsShown> OfficeKind::refusedForSameNames(
    const std::vector<std::pair<const char*, std::string>>& names, const std::string& refusal) {
  std::vector<db::SameText> texts;
  for (const auto& [column, typed] : names) texts.push_back({column, typed});
  jet::Params params;
  const std::string same = db::sameTexts(texts, params);
  const db::RecordSourceDefinition& d = source().definition();
  // The record shown is named so that it can be told from the others; a new one has no key and
  // uses -1.
  const std::int64_t shown = adding ? -1 : source().currentKey().value_or(-1);
  db::StillAsShown answered;
  if (!refuseForOthers(db(), othersLike(recordName(), d.table, d.keyColumn, d.deleteFlag, same, params, shown), refusal,
                       answered))
    return std::nullopt;
  return answered;
}

bool textDiffers(const std::string& box, const jet::Value& stored) {
  // Null and an empty box are the same, so leaving a box empty is no change.
  if (stored.isNull()) return !box.empty();
  return box != stored.asText();
}

bool multiLineTextDiffers(const std::string& box, const jet::Value& stored) {
  if (stored.isNull()) return !box.empty();
  // The stored text is first brought to the form the box keeps, or a text merely shown and never
  // edited could count as changed.
  return box != asMultiLineBoxKeeps(stored.asText());
}

bool phoneDiffers(const std::string& box, const jet::Value& stored) {
  // A stored empty form counts as no phone, just like null, so an empty box beside it is no
  // change.
  if (stored.isNull() || isEmptyPhone(stored.asText())) return !isEmptyPhone(box);
  return box != stored.asText();
}

bool dateDiffers(const std::string& picked, const jet::Value& stored) {
  // Both sides are compared as ISO text, so the stored value's own form does not matter.
  return picked != storedIsoDate(stored);
}

// With "1" stored, only the male button being up is a change; with "0", only the female one being
// up. Any other code is reported as unchanged whatever is pressed.
bool genderDiffers(const jet::Value& stored, bool femaleDown, bool maleDown) {
  if (stored.isNull()) return femaleDown || maleDown;
  const std::string code = stored.asText();
  if (code == "1") return !maleDown;
  if (code == "0") return !femaleDown;
  return false;
}

jet::Value textOrNull(const std::string& text) { return text.empty() ? jet::Value() : jet::Value(text); }

bool socSecDiffers(const std::string& box, const jet::Value& stored, bool badFormShownEmpty) {
  const bool boxEmpty = box.empty() || box == kEmptySocSec;
  const std::string number = stored.asText();
  if (stored.isNull() || number.empty()) return !boxEmpty;
  // A number in bad form was shown as an empty box when the flag is set. Leaving it empty is
  // therefore no change, and only typing something is.
  if (badFormShownEmpty && !checkSocSecFormat(number)) return !boxEmpty;
  return box != number;
}

void OfficeKind::showSaved(std::int64_t code, bool wasAdding) {
  // From here on the saved record is the one remembered, new or not.
  codeBeforeNew = code;
  if (wasAdding) m_.DoCancelOFF();
  // The source is not read again: an insert is counted and the saved row
  // found by its key, so a save takes the same time in any size of office.
  if (wasAdding) source().rowInserted();
  source().findKey(code);
  if (wasAdding) m_.Totalrecs();
}

bool OfficeKind::softDeleteCurrent(const std::string& question, const db::RowKind& record,
                                   const std::string& errorPrefix) {
  if (source().bof()) {
    messageBox("There is no record to delete.");
    return false;
  }
  try {
    // What the delete takes with the record is read as the question is put.
    const db::StillAsShown asked = dependentsNow(record);
    if (messageBox(question, BoxButtons::YesNo, "Attention") != BoxAnswer::Yes) return false;
    // `asked` was read before the question was answered, so a dependent row changed while the
    // question stood open stops the delete.
    return removeShown([&](std::int64_t code) { db::deleteWithRows(db(), record, code); }, asked);
  } catch (const jet::DbError& e) {
    messageBox(errorPrefix + " Delete Error: " + std::to_string(e.number()) + ". " + e.description());
    return false;
  }
}

db::StillAsShown OfficeKind::dependentsNow(const db::RowKind& record) {
  db::StillAsShown shown;
  // With no current key the result stays empty and names no rows.
  if (const auto key = source().currentKey()) db::stillTheSameRows(shown, db(), recordName(), record, *key);
  return shown;
}

const char* OfficeKind::recordName() const {
  // The order must follow the kind indexes, since index_ picks the name. An index outside the list
  // gives "record".
  static const char* const kNames[] = {"client", "hearing aid model", "manufacturer", "test instrument", "personnel"};
  return index_ >= 0 && index_ < 5 ? kNames[index_] : "record";
}

bool OfficeKind::removeShown(const std::function<void(std::int64_t key)>& remove, const db::StillAsShown& alsoShown) {
  const db::RecordSourceDefinition& d = source().definition();
  // The key is used without a test, so a caller must have a record shown; softDeleteCurrent checks
  // this through bof().
  const std::int64_t key = *source().currentKey();
  // The record itself first: one deleted meanwhile is told as deleted, not
  // by the rows its deleter freed. Gone from the table since the tab
  // showed it, the row is no longer held.
  db::StillAsShown shown;
  if (const jet::Row* row = source().currentRow())
    shown.unchanged(recordName(), db::RowAsRead(d.table, d.keyColumn, d.deleteFlag, *row));
  else
    shown.live(recordName(), d.table, d.keyColumn, d.deleteFlag, key);
  // The dependents follow the record, which keeps its own departure the first one to be found.
  shown.then(alsoShown);
  const db::Acted acted = db::actOnStillAsShown(db(), shown, [&] {
    remove(key);
    return true;
  });
  // When nothing was written, `departure` holds the reason, and the code below relies on it being
  // set.
  if (acted.written) return true;
  if (acted.departure->how == db::Departure::How::Removed) {
    db::tellDeparture(*acted.departure, "there was nothing left to delete",
                  " The records are now shown as they are stored.");
    // A removed row cannot be found by its key, so the whole source is read again and the totals
    // are counted anew.
    source().refresh();
    m_.Totalrecs();
  } else {
    db::tellDeparture(*acted.departure, "it was not deleted", " It is now shown as it is stored.");
    // The record still exists but something about it changed, so finding it by its key is enough
    // to show it as stored.
    source().findKey(key);
  }
  return false;
}

}  // namespace orvalis::office
