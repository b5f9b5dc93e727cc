/*
 * Turns a typed maker name into a manufacturer code, inserting a row when no live one has the
 * name.
 */
#include "office/ManufacturerLookup.h"

#include "db/QueryBuilder.h"

namespace orvalis::office {

std::string typedName(std::string_view typed) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
  return std::string(typed);
}

std::int64_t findOrAddManufacturer(jet::Connection& db, const std::string& typed) {
  const std::string name = typedName(typed);
  // Makers flagged by ManDel are passed over, so the name of a deleted maker gets a new row and
  // code.
  const jet::Value found = db::firstWithName(db, "Manufacturer", "ManCode", "ManName", name, "ManDel = 0");
  if (!found.isNull()) return found.asInteger();
  return db.insert("Manufacturer", {{"ManName", name}});
}

}  // namespace orvalis::office
