// What every row import of the older-program import shares: the error of a
// failed step with its number and description, the pending error that a
// record loop reports at its next pass, rows added column by column (a
// column the office table refuses is left out, the rest of the row is still
// added), and the readings of old values.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/common/ImportReporting.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "jet/DbaseFolder.h"
#include "jet/Value.h"

namespace orvalis::import {

// The failure of a step that a record loop reports at its next pass.
class PendingError {
 public:
  void set(const std::exception& e) { error_ = importErrorOf(e); }
  bool has() const { return error_.has_value(); }
  // Counts and logs the pending error ("Error No: "...) and clears it; true
  // when there was one.
  bool reportAndClear();
  void clear() { error_.reset(); }
  const std::optional<ImportError>& error() const { return error_; }

 private:
  std::optional<ImportError> error_;
};

// Runs one step; a failure becomes the pending error and the caller goes on.
template <class F>
bool attempt(PendingError& pending, F&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    pending.set(e);
    return false;
  }
}

// Adds a row of `fields`. A text longer than its column takes is cut to the
// column's size: what fits is stored, and what was cut is reported at once
// and counted as an error, `whose` naming the record it came from. Any other
// column the table refuses (it has no such column) is left out and reported:
// as the pending error when `pending` is given, else at once. No value is
// left behind without a word. Returns the new key; throws when the row
// itself cannot be added.
std::int64_t addRow(jet::Connection& db, std::string_view table, const std::vector<jet::Field>& fields,
                    PendingError* pending = nullptr, const std::string& whose = {});

// Reports the notes of an old record that its memo file could not give: one
// entry for each note refused (a missing or damaged memo file once a run).
// `whose` names the record for the operator. The record itself is imported
// with every other field it holds.
void reportLostNotes(const jet::DbaseTable& table, const jet::Row& row, const std::string& whose);

// Reports the values of an old record that the reader could not read (a
// word in a number field, an impossible date): one entry for each, naming
// the old table, the field and the text it holds, with `whose` (the record's
// client and codes), counted as an error. The fields named in `keptAsText`
// were stored as their text; the others are not imported.
void reportUnreadableValues(const jet::DbaseTable& table, const jet::Row& row, const std::string& whose,
                            const std::vector<std::string>& keptAsText = {});
// The text an old field holds when the reader could not read it.
std::optional<std::string> unreadableText(const jet::DbaseTable& table, const jet::Row& row, std::string_view field);

// Begins the unit in hand's tests: those the office holds now are the
// ones a test the unit adds may be a copy of.
void beginTestsOfUnit(jet::Connection& office);

// Once the test `tstCode` is stored whole: when the office held the same
// test before the unit in hand began (same owner, kind, date, time and
// values), the copy is taken out again, what its import logged since
// `mark` is taken back, its errors too, and one entry says that `what`
// was passed over. The test held before then; 0 when there is none.
std::int64_t passedOverAsStoredBefore(jet::Connection& office, std::int64_t tstCode, const HeldLogMark& mark,
                                      const std::string& what);

// How the log names an old test of an aid: the old codes of its client
// (the aid's owner), its aid and itself.
std::string oldAidTestPlace(const std::string& oldAidCode, const std::string& oldTestCode);

// An old value as text: "" for null.
std::string oldText(const jet::Value& value);
// The old column `name` of a row as text; "" when the table lacks it.
std::string oldText(const jet::Row& row, std::string_view name);
// The value of the old column `name`, null when the table lacks it.
jet::Value oldValue(const jet::Row& row, std::string_view name);
// The value at a position of the row, null past its end.
jet::Value oldValueAt(const jet::Row& row, std::size_t position);

// A word that reads as a number in the C locale: a sign, digits and at most
// one point.
bool readsAsNumber(std::string_view text);
// The number an old value holds: numbers, and texts that read as one.
std::optional<double> numericOf(const jet::Value& value);

// A level of a curve point that is kept: numeric, not -32768 and not -327.68
// (the last compared at single precision, as the old program stored it).
bool isPresentLevel(const jet::Value& value);

// The comment of every test the import stores, by which a later import
// knows what an earlier one stored.
inline constexpr const char* kOldTestComment = "Imported from MsDOS Orvados";

// An old date as the office database stores it ("YYYY-MM-DD"); null for a
// value that is no date, and for an empty one.
jet::Value storedDate(const jet::Value& value);

// The old date of `field` as the office stores it. A text that is no date
// is named with `whose` and counted (a date field's own faults are named
// by reportUnreadableValues).
jet::Value storedOldDate(const jet::DbaseTable& table, const jet::Row& row, std::string_view field,
                         const std::string& whose);

// Whole-number value when the number has no fraction, else the number.
jet::Value numberValue(double number);

// Copies the old column `oldName` into `newName` when its value is numeric and
// passes `keep`, as value * scale + add; anything else leaves the new column
// at its default.
template <class Keep>
void copyNumber(std::vector<jet::Field>& fields, const jet::Row& row, const char* oldName, const char* newName,
                Keep keep, double scale = 1.0, double add = 0.0) {
  const auto v = numericOf(oldValue(row, oldName));
  if (v && keep(*v)) fields.push_back({newName, numberValue(*v * scale + add)});
}

inline bool anySign(double) { return true; }
inline bool notNegative(double v) { return v >= 0; }
inline bool positive(double v) { return v > 0; }

}  // namespace orvalis::import
