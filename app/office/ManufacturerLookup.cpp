#include "office/ManufacturerLookup.h"

#include "db/QueryBuilder.h"

namespace orvalis::office {

std::int64_t findOrAddManufacturer(jet::Connection& db, const std::string& typed) {
  const std::string name = typedName(typed);
  const jet::Value found = db::firstWithName(db, "Manufacturer", "ManCode", "ManName", name, "ManDel = 0");
  if (!found.isNull()) return found.asInteger();
  return db.insert("Manufacturer", {{"ManName", name}});
}

}  // namespace orvalis::office
