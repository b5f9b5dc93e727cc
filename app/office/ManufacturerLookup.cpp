#include "office/ManufacturerLookup.h"

#include "db/QueryBuilder.h"

namespace orvalis::office {

std::int64_t findOrAddManufacturer(jet::Connection& db, const std::string& name) {
  jet::Params params;
  const std::string sameName = db::sameTexts({{"ManName", name}}, params);
  const jet::Value found =
      db.scalar("SELECT ManCode FROM Manufacturer WHERE " + sameName + " AND ManDel = 0 ORDER BY ManCode LIMIT 1", params);
  if (!found.isNull()) return found.asInteger();
  return db.insert("Manufacturer", {{"ManName", name}});
}

}  // namespace orvalis::office
