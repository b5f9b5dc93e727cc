/*
 * Brings old rows into the office database and reports whatever cannot be brought over. Adding a
 * row and checking an old row's faults both end in error entries that can name the record
 * concerned, while the readers of old values give a null or an empty text for what is not there.
 * Tests follow a fixed order of calls: beginTestsOfUnit notes what the office holds, the caller
 * stores a test, and passedOverAsStoredBefore then compares it with that earlier state and may
 * take it out again.
 */
#include "import/older/ImportSteps.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "db/SameStoredTest.h"
#include "db/TestDeletion.h"
#include "db/TextDates.h"
#include "decimal/DecimalText.h"
#include "import/common/RowInsert.h"
#include "import/older/OrvadosImportState.h"
#include "jet/DbError.h"
#include "shell/TextConversion.h"
#include "shell/TextCut.h"
#include "shell/helpers/NumberedError.h"
#include "textcase/NameCase.h"

namespace orvalis::import {

// The error is reported first and cleared after, so a second call in a row returns false and
// reports nothing.
bool PendingError::reportAndClear() {
  if (!error_) return false;
  reportError(*error_);
  error_.reset();
  return true;
}

std::int64_t addRow(jet::Connection& db, std::string_view table, const std::vector<jet::Field>& fields,
                    PendingError* pending, const std::string& whose) {
  // The separating space belongs to the name, so that a row added without `whose` gets an entry
  // that ends at its full stop.
  const std::string record = whose.empty() ? std::string() : " " + whose;
  return insertLeavingOutRefused(
      db, table, fields,
      [pending, &record](const jet::DbError& e) {
        if (pending) pending->set(e);
        else reportError(importErrorOf(e), {}, ". The value is not imported." + record);
      },
      [&record](const CutText& cut, const jet::DbError& e) {
        reportError(importErrorOf(e), {}, ". " + cutDescription(cut) + "." + record);
      });
}

void reportLostNotes(const jet::DbaseTable& table, const jet::Row& row, const std::string& whose) {
  for (const jet::MemoFault* fault : table.memoFaultsOf(row)) {
    // A fault of the whole memo file belongs to no single record, so its entry names none.
    if (fault->row == jet::MemoFault::kWholeMemoFile)
      reportError({jet::kDbaseDamagedFile, fault->description}, {}, ".");
    else
      reportError({jet::kDbaseDamagedFile, fault->description}, {}, ". The note is not imported. " + whose);
  }
}

namespace {

// Every type letter but D and L falls through to "a number"; another type that can have faults
// needs a case of its own here.
const char* whatItIsNot(char type) {
  switch (type) {
    case 'D': return "a date";
    case 'L': return "a truth value (T or F)";
    default: return "a number";
  }
}

}  // namespace

void reportUnreadableValues(const jet::DbaseTable& table, const jet::Row& row, const std::string& whose,
                            const std::vector<std::string>& keptAsText) {
  for (const jet::ValueFault* fault : table.valueFaultsOf(row)) {
    bool kept = false;
    // One matching name is enough. `kept` changes only the wording of the entry: nothing is stored
    // here, so a caller may list a field only if it stores the text itself.
    for (const auto& field : keptAsText) kept = kept || names::sameName(field, fault->field);
    reportError({jet::kDbaseUnreadableValue, "The value '" + fault->raw + "' of the field " + fault->field +
                                                 " of the old table " + table.name() + " (record " +
                                                 std::to_string(fault->record) + ") is not " + whatItIsNot(fault->type)},
                {}, std::string(kept ? ". It is stored as it was written. " : ". It is not imported. ") + whose);
  }
}

// No result means that no fault was recorded for the field, not that the field is empty.
std::optional<std::string> unreadableText(const jet::DbaseTable& table, const jet::Row& row, std::string_view field) {
  for (const jet::ValueFault* fault : table.valueFaultsOf(row))
    if (names::sameName(fault->field, field)) return fault->raw;
  return std::nullopt;
}

// Must run before the unit stores its first test. The next key and the groups describe the office
// as it stands at this moment; taken later, they would count the unit's own tests as stored before
// it.
void beginTestsOfUnit(jet::Connection& office) {
  auto& state = orvadosImport();
  state.firstTestOfUnit = db::nextTestKey(office);
  state.testsBeforeUnit = std::make_shared<db::StoredTestGroups>(office);
}

// `mark` must be taken before the test's import logs anything. With a mark of 4 entries and 1
// error, a copy that logged two entries and one error goes from 6 and 2 back to 4 and 1. The test
// counters are not touched here; the returned key tells the caller which case it was.
std::int64_t passedOverAsStoredBefore(jet::Connection& office, std::int64_t tstCode, const HeldLogMark& mark,
                                      const std::string& what) {
  auto& state = orvadosImport();
  const std::int64_t earlier =
      db::earlierSameTest(office, tstCode, state.firstTestOfUnit, {}, state.testsBeforeUnit.get());
  if (earlier == 0) return 0;
  db::deleteTestWithRows(office, tstCode);
  rewindHeldImportLog(mark);
  // Written only after the rewind, which would otherwise drop this entry along with those of the
  // copy.
  writeOrvadosImportLog("Existing - " + what + " is already in the office (Orvalis Test Code: " +
                        std::to_string(earlier) + "): it is not imported again.");
  return earlier;
}

// The client code comes from the run state, so oldClientOfUnit must already hold the code of the
// aid's owner.
std::string oldAidTestPlace(const std::string& oldAidCode, const std::string& oldTestCode) {
  return "Orvados Client Code: " + orvadosImport().oldClientOfUnit + ". Orvados Aid Code: " + oldAidCode +
         ". Orvados Test Code: " + oldTestCode + ".";
}

std::string oldText(const jet::Value& value) { return value.isNull() ? std::string() : value.asText(); }

jet::Value oldValue(const jet::Row& row, std::string_view name) {
  const jet::Value* value = row.find(name);
  return value ? *value : jet::Value();
}

std::string oldText(const jet::Row& row, std::string_view name) { return oldText(oldValue(row, name)); }

jet::Value oldValueAt(const jet::Row& row, std::size_t position) {
  return position < row.size() ? row.at(position) : jet::Value();
}

// At least one digit is required, before or after the point: "-.5" and "5." pass, while "", "+",
// ".", "1e5" and "1.2.3" do not. Spaces fail too, so numericOf strips them first.
bool readsAsNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// Gives nothing for null, for other kinds of value and for text that is not wholly a number, but
// throws for a number too large for a double. Callers such as isPresentLevel and copyNumber pass
// that exception on.
std::optional<double> numericOf(const jet::Value& value) {
  if (value.isInteger() || value.isReal()) return value.asReal();
  if (!value.isText()) return std::nullopt;
  std::string text = value.asText();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  // The whole text is checked before any of it is converted, so "12 dB" gives no number rather
  // than 12.
  if (!readsAsNumber(text)) return std::nullopt;
  const double number = decimal::readFront(text).value;
  // Too many digits for a double: refused as the standard conversion refuses it.
  if (!std::isfinite(number)) throw std::out_of_range("numericOf: " + text);
  return number;
}

bool isPresentLevel(const jet::Value& value) {
  const auto number = numericOf(value);
  if (!number) return false;
  if (*number == -32768.0) return false;
  // -327.68 has no exact binary form, so a value that was once single precision differs from the
  // double literal. Narrowing both sides makes them equal again; -32768 is exact and needs no such
  // step.
  return static_cast<float>(*number) != static_cast<float>(-327.68);
}

// A dBASE date field reads as the stored form; a date the older program kept
// as text reads as the office's windows wrote dates, in the day and month
// order of the general date format, as the upgrade reads an older office's.
jet::Value storedDate(const jet::Value& value) {
  const std::string date = db::storedIsoDate(value);
  return date.empty() ? jet::Value() : jet::Value(date);
}

jet::Value storedOldDate(const jet::DbaseTable& table, const jet::Row& row, std::string_view field,
                         const std::string& whose) {
  const jet::Value value = oldValue(row, field);
  jet::Value stored = storedDate(value);
  // Null and a text of nothing but spaces are empty dates and pass without a word; a text such as
  // "unknown" is reported, and null is returned for it as well.
  if (stored.isNull() && value.isText() && value.asText().find_first_not_of(' ') != std::string::npos)
    reportError({jet::kDbaseUnreadableValue, "The value '" + value.asText() + "' of the field " + std::string(field) +
                                                 " of the old table " + table.name() + " is not a date"},
                {}, ". It is not imported. " + whose);
  return stored;
}

jet::Value numberValue(double number) {
  // Below 9.0e15 a double still holds each whole number exactly, and the cast to long long cannot
  // overflow. So 40.0 becomes the integer 40, while 12.5 and larger numbers stay doubles.
  if (std::floor(number) == number && std::fabs(number) < 9.0e15) return jet::Value(static_cast<long long>(number));
  return jet::Value(number);
}

}  // namespace orvalis::import
