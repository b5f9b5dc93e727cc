#include "import/common/RowInsert.h"

namespace orvalis::import {

std::int64_t insertLeavingOutRefused(jet::Connection& db, std::string_view table, std::vector<jet::Field> fields,
                                     const std::function<void(const jet::DbError&)>& onRefused) {
  bool whole = true;
  try {
    db.checkFields(table, fields);  // nearly every row fits whole: one check for all its columns
  } catch (const jet::DbError& e) {
    if (e.kind() == jet::ErrorKind::NoSuchTable) throw;
    whole = false;
  }
  if (whole) return db.insert(table, fields);
  std::vector<jet::Field> accepted;
  accepted.reserve(fields.size());
  for (auto& field : fields) {
    try {
      db.checkFields(table, {field});
      accepted.push_back(std::move(field));
    } catch (const jet::DbError& e) {
      if (e.kind() == jet::ErrorKind::NoSuchTable) throw;
      onRefused(e);
    }
  }
  return db.insert(table, accepted);
}

}  // namespace orvalis::import
