// One kind of office record on its tab of the Office Manager: its record
// source, the boxes bound to its columns, and its routines (show the current
// row, change test, New, Save, Delete). The kinds' own files fill in the
// routines; this base does what every kind does with its bound boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/records/RecordSource.h"
#include "jet/Connection.h"
#include "office/FormControls.h"

namespace orvalis::office {

class OfficeManager;

// A box bound to a column: filled from the row on each reposition, compared
// by the change test and written by the kind's Save. Phone boxes count the
// empty phone masks as no value.
struct Binding {
  const char* control;
  const char* column;
  bool phone = false;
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
  // Starts a new record: a blank form until its Save inserts it.
  virtual void beginNew();
  // Checks and writes the record; true when it wrote.
  virtual bool save();
  virtual void remove();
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
  // The bound boxes as fields to write; an empty box writes null.
  std::vector<jet::Field> boundFields() const;
  FormControls& c();
  jet::Connection& db();
  // After a save that wrote `code`: a new record leaves adding mode, and the
  // source shows the saved row.
  void showSaved(std::int64_t code, bool wasAdding);
  // The soft delete of the current row: asks `question`, then runs the
  // `statements` (each binding the row's key once) in one transaction. False
  // when there was nothing to delete, the operator said No, or the write
  // failed (its box says "<errorPrefix> Delete Error: ...").
  bool softDeleteCurrent(const std::string& question, const std::vector<std::string>& statements,
                         const std::string& errorPrefix);

  OfficeManager& m_;
  int index_;
};

// Change test of one box against its column: a different text, or text
// where the column is null. Phones: the empty masks count as no phone.
bool textDiffers(const std::string& box, const jet::Value& stored);
bool phoneDiffers(const std::string& box, const jet::Value& stored);
// Dates: the picker's ISO date against the stored date.
bool dateDiffers(const std::string& pickerIso, const jet::Value& stored);
// The ISO date a stored value stands for, "" for null or no date.
std::string storedIsoDate(const jet::Value& stored);
// A gender code as stored ("0", "1", 0, 1) against the two ribbons.
bool genderDiffers(const jet::Value& stored, bool femaleDown, bool maleDown);
// Null for the empty text.
jet::Value textOrNull(const std::string& text);

}  // namespace orvalis::office
