#include "import/common/ExistingAids.h"

#include "db/QueryBuilder.h"
#include "import/common/ExistingClients.h"
#include "jet/Connection.h"

namespace orvalis::import {

std::int64_t findHeldAid(jet::Connection& office, const SourceAid& aid,
                         const std::function<bool(std::int64_t)>& standsForAnother) {
  jet::Params params{jet::Value(static_cast<long long>(aid.model))};
  std::string sql = "SELECT CliAidCode FROM CliAid WHERE AidCode = ? AND ";
  const std::string serial = storedText(office, "CliAid", "AidSerialNo", aid.serial);
  if (serial.empty())
    sql += "(IFNULL(AidSerialNo, '') = '' OR AidSerialNo = 'Auto:' || CliAidCode)";
  else
    sql += db::sameTexts({{"AidSerialNo", serial}}, params);
  sql += " AND IFNULL(CliCode, 0) = ? ORDER BY CliAidCode";
  params.push_back(jet::Value(static_cast<long long>(aid.owner)));
  for (const jet::Row& row : office.query(sql, params)) {
    const std::int64_t code = row.at(0).asInteger();
    if (!standsForAnother || !standsForAnother(code)) return code;
  }
  return 0;
}

}  // namespace orvalis::import
