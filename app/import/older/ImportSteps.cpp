#include "import/older/ImportSteps.h"

#include <cmath>
#include <stdexcept>

#include "decimal/DecimalText.h"
#include "import/common/RowInsert.h"
#include "import/older/OrvadosImportState.h"
#include "jet/DbError.h"
#include "shell/TextConversion.h"
#include "shell/TextCut.h"
#include "shell/helpers/NumberedError.h"

namespace orvalis::import {

bool PendingError::reportAndClear() {
  if (!error_) return false;
  reportError(*error_);
  error_.reset();
  return true;
}

std::int64_t addRow(jet::Connection& db, std::string_view table, const std::vector<jet::Field>& fields,
                    PendingError* pending, const std::string& whose) {
  const std::string record = whose.empty() ? std::string() : " " + whose;
  return insertLeavingOutRefused(
      db, table, fields,
      [pending, &record](const jet::DbError& e) {
        if (pending) pending->set(e);
        else reportError(importErrorOf(e), {}, ". The value is not imported." + record);
      },
      [&record](const CutText& cut, const jet::DbError& e) {
        reportError(importErrorOf(e), {},
                    ". Its first " + std::to_string(cut.size) + " characters are stored; the " +
                        std::to_string(characterCount(cut.cut)) + " characters cut are: '" + cut.cut + "'." + record);
      });
}

void reportLostNotes(const jet::DbaseTable& table, const jet::Row& row, const std::string& whose) {
  for (const jet::MemoFault* fault : table.memoFaultsOf(row)) {
    if (fault->row == jet::MemoFault::kWholeMemoFile)
      reportError({jet::kDbaseDamagedFile, fault->description}, {}, ".");
    else
      reportError({jet::kDbaseDamagedFile, fault->description}, {}, ". The note is not imported. " + whose);
  }
}

std::string oldText(const jet::Value& value) { return value.isNull() ? std::string() : value.asText(); }

jet::Value oldValue(const jet::Row& row, std::string_view name) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string& column = row.names()[i];
    if (column.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(column[k])) == std::tolower(static_cast<unsigned char>(name[k]));
    if (same) return row.at(i);
  }
  return jet::Value();
}

std::string oldText(const jet::Row& row, std::string_view name) { return oldText(oldValue(row, name)); }

jet::Value oldValueAt(const jet::Row& row, std::size_t position) {
  return position < row.size() ? row.at(position) : jet::Value();
}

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

std::optional<double> numericOf(const jet::Value& value) {
  if (value.isInteger() || value.isReal()) return value.asReal();
  if (!value.isText()) return std::nullopt;
  std::string text = value.asText();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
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
  return static_cast<float>(*number) != static_cast<float>(-327.68);
}

jet::Value storedDate(const jet::Value& value) {
  if (value.isNull()) return jet::Value();
  const std::string text = value.asText();
  if (text.empty()) return jet::Value();
  const auto date = parseDateText(text);
  if (!date) return jet::Value();
  return jet::Value(isoDateText(*date));
}

jet::Value numberValue(double number) {
  if (std::floor(number) == number && std::fabs(number) < 9.0e15) return jet::Value(static_cast<long long>(number));
  return jet::Value(number);
}

}  // namespace orvalis::import
