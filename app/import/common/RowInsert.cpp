/*
 * Adds a row with one insert when all its columns pass the table's check together; otherwise
 * checks each column alone, so that a refusal costs only that column, and inserts what is left.
 */
#include "import/common/RowInsert.h"

#include "db/HeldModels.h"
#include "shell/TextCut.h"

namespace orvalis::import {

CutText cutToSize(const std::string& column, std::size_t size, const std::string& text) {
  CutText cut{column, size, firstCharacters(text, size), {}};
  // What is kept is the beginning of the text, so its length in bytes, not in characters, is where
  // the rest starts.
  cut.cut = text.substr(cut.kept.size());
  return cut;
}

std::string cutDescription(const CutText& cut) {
  return "Its first " + std::to_string(cut.size) + " characters are stored; the " +
         std::to_string(characterCount(cut.cut)) + " characters cut are: '" + cut.cut + "'";
}

std::int64_t insertLeavingOutRefused(jet::Connection& db, std::string_view table, std::vector<jet::Field> fields,
                                     const std::function<void(const jet::DbError&)>& onRefused,
                                     const std::function<void(const CutText&, const jet::DbError&)>& onCut) {
  // A name or identifier is stored as the office stores what people type.
  for (auto& field : fields)
    if (field.value.isText() && db::holdsTypedName(table, field.name))
      field.value = jet::Value(db::typedName(field.value.asText()));
  bool whole = true;
  try {
    db.checkFields(table, fields);  // nearly every row fits whole: one check for all its columns
  } catch (const jet::DbError& e) {
    // Without its table every column would be refused in turn; the caller gets the one error
    // instead.
    if (e.kind() == jet::ErrorKind::NoSuchTable) throw;
    whole = false;
  }
  if (whole) return db.insert(table, fields);
  const jet::TableInfo info = db.tableInfo(table);
  std::vector<jet::Field> accepted;
  accepted.reserve(fields.size());
  for (auto& field : fields) {
    try {
      db.checkFields(table, {field});
      // Moved only once the check has passed, as the handler below still reads the field's name
      // and text.
      accepted.push_back(std::move(field));
    } catch (const jet::DbError& e) {
      if (e.kind() == jet::ErrorKind::NoSuchTable) throw;
      const jet::ColumnInfo* column = info.find(field.name);
      // For a column of 10, a text of 12 characters stores 10 and reports 2; without onCut the
      // whole column is left out.
      if (onCut && e.kind() == jet::ErrorKind::TextTooLong && column && column->textSize) {
        const CutText cut = cutToSize(column->name, static_cast<std::size_t>(*column->textSize), field.value.asText());
        onCut(cut, e);
        accepted.push_back({field.name, jet::Value(cut.kept)});
      } else {
        onRefused(e);
      }
    }
  }
  return db.insert(table, accepted);
}

}  // namespace orvalis::import
