/*
 * Turns an owner column's stored value into an optional client code, and reads an aid's owner code
 * and name with one joined query.
 */
#include "db/AidOwnerNow.h"

namespace orvalis::db {

std::optional<std::int64_t> storedOwner(const jet::Value& cliCode) {
  if (cliCode.isNull()) return std::nullopt;
  if (cliCode.isText()) {
    const std::string text = cliCode.asText();
    if (text.empty() || text == "0") return std::nullopt;
  }
  const std::int64_t code = cliCode.asInteger();
  if (code == 0) return std::nullopt;
  return code;
}

AidClient aidClient(jet::Connection& db, std::int64_t cliAidCode) {
  AidClient out;
  auto rows = db.query(
      "SELECT CliAid.CliCode, Client.CliName, Client.CliLastName FROM CliAid "
      "LEFT JOIN Client ON Client.CliCode = CliAid.CliCode WHERE CliAid.CliAidCode = ?",
      {jet::Value(cliAidCode)});
  // No row means no such aid. The LEFT JOIN still gives a row when no client matches, so exists
  // does not depend on an owner.
  if (rows.empty()) return out;
  out.exists = true;
  if (!rows[0].at(0).isNull()) out.cliCode = rows[0].at(0).asInteger();
  out.ownerName = rows[0].at(1).asText() + " " + rows[0].at(2).asText();
  return out;
}

}  // namespace orvalis::db
