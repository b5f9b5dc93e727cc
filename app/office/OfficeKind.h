// One kind of office record on its tab of the Office Manager: its record
// source, the boxes bound to its columns, and its routines (show the current
// row, change test, New, Save, Delete). The kinds' own files fill in the
// routines; this base does what every kind does with its bound boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "db/RowAsRead.h"
#include "db/StillAsShown.h"
#include "db/TextDates.h"
#include "db/records/RecordSource.h"
#include "jet/Connection.h"
#include "office/FormControls.h"
#include "office/GuardedSave.h"

namespace orvalis::office {

class OfficeManager;

// A box bound to a column: filled from the row on each reposition, compared
// by the change test and written by the kind's Save. Phone boxes count the
// empty phone masks as no value; a name (a person's, a maker's, a model's)
// or an identifier a person types (a client number, a serial number) is
// taken without the blanks at its ends (typedName).
struct Binding {
  const char* control;
  const char* column;
  bool phone = false;
  bool name = false;
};

class OfficeKind {
 public:
  OfficeKind(OfficeManager& manager, int index) : m_(manager), index_(index) {}
  virtual ~OfficeKind() = default;

  int index() const { return index_; }
  db::RecordSource& source();
  virtual const std::vector<Binding>& bindings() const = 0;

  // The record source made another row current: bound boxes refilled, then
  // the kind's own controls.
  void repositioned();
  // True when the tab's controls differ from the current row.
  virtual bool hasChanged();
  // While a new record is being added: whether anything was typed in its
  // bound boxes (a phone's empty mask is nothing).
  bool boundEntered() const;
  // Starts a new record: a blank form until its Save inserts it.
  virtual void beginNew() = 0;
  // Checks and writes the record; true when it wrote.
  virtual bool save() = 0;
  virtual void remove() = 0;
  // The boxes a move empties before it moves.
  virtual void emptyBeforeMove() {}

  bool adding = false;
  std::int64_t codeBeforeNew = 0;

 protected:
  // The kind's controls that are not bound, shown for the current row
  // (`row` null when the source holds none).
  virtual void showUnbound(const jet::Row* row) { (void)row; }
  bool boundChanged();
  void clearBound();
  // The name and identifier boxes lose the blanks at their ends before a
  // save reads them: what the duplicate check compares, the save stores and
  // the box shows is one name ("IŞIK " is "IŞIK", "C1 " is "C1").
  void trimTypedNames();
  // The same for a box the kind writes itself (a social security number).
  void trimTypedBox(const char* control);
  // Whether a bound box differs from the value read for its column.
  bool boundDiffers(const Binding& binding, const jet::Value& stored) const;
  // The stored row the tab shows, as it was read when it became current;
  // empty while a new record is being added.
  db::RowAsRead rowAsRead();
  // The bound boxes as fields to write: a changed box writes its text (null
  // when empty), every other one the value as it was read.
  std::vector<jet::Field> boundFields(const db::RowAsRead& asRead) const;
  // The date pickers' fields, and the gender ribbons' field, as boundFields
  // gives the boxes'.
  void addPickerFields(std::vector<jet::Field>& fields, const db::RowAsRead& asRead,
                       std::initializer_list<std::pair<const char*, const char*>> pickerColumns) const;
  void addGenderField(std::vector<jet::Field>& fields, const db::RowAsRead& asRead, const char* column,
                      const char* femaleRibbon, const char* maleRibbon) const;
  // Inserts the new record, or updates the shown one, with `fields`; its key.
  std::int64_t writeRecord(const db::RowAsRead& asRead, const std::vector<jet::Field>& fields);
  // Saves the tab's record over the row as read (see saveOverRowAsRead):
  // `ask` puts the tab's refusals and questions first (what the answers
  // rest on; nothing when the save stops there), then `write` writes in one
  // short transaction, asking nothing; when the operator chose to see
  // another user's change, the tab shows the record as stored now. True
  // when it wrote.
  using KindQuestions = std::function<std::optional<db::StillAsShown>(const db::RowAsRead&)>;
  bool saveRecord(const std::string& recordName, const KindQuestions& ask,
                  const std::function<bool(const db::RowAsRead&)>& write);
  // The refusal of a record whose names (compared as the office compares
  // names) another live record of the kind holds, the one shown aside: the
  // refusal said and nothing, or that there is none, for the save's
  // transaction to check again. Throws jet::DbError.
  std::optional<db::StillAsShown> refusedForSameNames(const std::vector<std::pair<const char*, std::string>>& names,
                                                      const std::string& refusal);
  FormControls& c();
  jet::Connection& db();
  // After a save that wrote `code`: a new record leaves adding mode, and the
  // source shows the saved row.
  void showSaved(std::int64_t code, bool wasAdding);
  // The delete of the current row: asks `question`, then does what `record`
  // says (OfficeDeletes.h) in one transaction, while the rows it takes,
  // frees or keeps are those there were when the question was asked.
  // False when there was
  // nothing to delete, the operator said No, something changed meanwhile,
  // or the write failed (its box says "<errorPrefix> Delete Error: ...").
  bool softDeleteCurrent(const std::string& question, const db::RowKind& record, const std::string& errorPrefix);
  // The rows under the current record that `record` names, as stored now,
  // to be checked by its delete (removeShown's `alsoShown`). Throws
  // jet::DbError.
  db::StillAsShown dependentsNow(const db::RowKind& record);
  // Runs `remove` (the delete of the shown record, by its key, and what goes
  // with it) in one transaction, while the record is as the tab shows it
  // and `alsoShown` holds. Otherwise another workstation changed or deleted
  // it meanwhile: that is told, the tab shows the records as stored, and
  // nothing is removed. True when it removed. Throws jet::DbError.
  bool removeShown(const std::function<void(std::int64_t key)>& remove, const db::StillAsShown& alsoShown = {});
  // What the boxes call the kind's record: "client", "manufacturer".
  const char* recordName() const;

  OfficeManager& m_;
  int index_;
};

// Change test of one box against its column: a different text, or text
// where the column is null. Phones: the empty masks count as no phone.
bool textDiffers(const std::string& box, const jet::Value& stored);
// The same for a multi-line box, which gives a stored text back with its
// line ends as line feeds (shell/MultiLineText.h).
bool multiLineTextDiffers(const std::string& box, const jet::Value& stored);
bool phoneDiffers(const std::string& box, const jet::Value& stored);
// Dates: what the picker holds (an ISO date, "", or a text typed that is no
// date, which always differs) against the stored date.
bool dateDiffers(const std::string& picked, const jet::Value& stored);
// The ISO date a stored value stands for, "" for null or no date: the
// office's one reading of its date columns.
using db::storedIsoDate;
// A gender code as stored ("0", "1", 0, 1) against the two ribbons.
bool genderDiffers(const jet::Value& stored, bool femaleDown, bool maleDown);
// Null for the empty text.
jet::Value textOrNull(const std::string& text);
// A social-security box against its column: the empty mask and the empty box
// both stand for a missing number, as a null or empty column does. Where the
// tab shows the empty mask for a stored number of the wrong form
// (`badFormShownEmpty`), that mask leaves the number alone.
bool socSecDiffers(const std::string& box, const jet::Value& stored, bool badFormShownEmpty);

}  // namespace orvalis::office
