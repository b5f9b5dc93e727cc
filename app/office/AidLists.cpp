/*
 * Reads individual hearing aids into list items, each pairing a display text with the aid's
 * CliAidCode, and writes an aid's owner. A sort order from the settings is parsed and rebuilt
 * against a table of known columns, with a default order to fall back on. An aid is available
 * while its CliCode is NULL, so setAidOwner moves it between the lists that availableAids and
 * clientsAids return.
 */
#include "office/AidLists.h"

#include "db/QueryBuilder.h"

namespace orvalis::office {
namespace {

std::string padded(const std::string& text) {
  // Up to 15 characters come out 16 wide with the full stop: "ABC" gets 12 blanks, a text of 15
  // gets none. The size test also keeps the unsigned subtraction from wrapping.
  return text.size() <= 15 ? text + "." + std::string(15 - text.size(), ' ') : text + ".";
}

std::string availableOrder(const std::string& sortOrder) {
  static const db::KnownColumns known = {
      {"AidModel", "HearingAid.AidModel"},   {"AidSerialNo", "CliAid.AidSerialNo"},
      {"AidEar", "CliAid.AidEar"},           {"AidType", "HearingAid.AidType"},
      {"HAType", "CliAid.HAType"},           {"ManName", "Manufacturer.ManName"},
      {"AidBattType", "HearingAid.AidBattType"}, {"CliAidCode", "CliAid.CliAidCode", db::ColumnKind::Number},
      {"AidCode", "CliAid.AidCode", db::ColumnKind::Number},
  };
  // Gives an empty text when the order cannot be parsed, has no keys or cannot be built from the
  // known columns, so one test below covers all three.
  auto build = [&](const std::string& text) -> std::string {
    auto keys = db::parseSortOrder(text);
    if (!keys || keys->empty()) return {};
    db::BuiltClause clause = db::buildOrderBy(known, *keys);
    return clause.ok ? clause.sql : std::string();
  };
  std::string clause = build(sortOrder);
  if (clause.empty()) clause = build(" aidModel, aidSerialNo ");
  // The aid's key breaks ties, so aids with the same model and serial number keep a fixed order.
  // The comma needs a clause before it, which the default order provides.
  return clause + ", CliAid.CliAidCode";
}

std::vector<ListItem> itemsOf(jet::Connection& db, const std::string& sql, const jet::Params& params) {
  std::vector<ListItem> items;
  // Columns are read by name, so every query passed in has to select these four.
  db.forEach(sql, params, [&](const jet::Row& row) {
    items.push_back({aidItemText(row["AidModel"].asText(), row["AidSerialNo"].asText(), row["AidEar"].asText()),
                     row["CliAidCode"].asInteger()});
    return true;
  });
  return items;
}

}  // namespace

std::string aidItemText(const std::string& model, const std::string& serial, const std::string& ear) {
  std::string text;
  if (!model.empty()) text += padded(model);
  if (!serial.empty()) text += " S/N: " + padded(serial);
  if (!ear.empty()) text += " Ear: " + ear + ".";
  return text;
}

std::vector<ListItem> availableAids(jet::Connection& db, const std::string& sortOrder) {
  // Manufacturer is joined only so that the list can be sorted by ManName; the left join keeps
  // aids whose model has no manufacturer.
  return itemsOf(db,
                 "SELECT CliAid.CliAidCode, HearingAid.AidModel, CliAid.AidSerialNo, CliAid.AidEar "
                 "FROM CliAid JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
                 "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode "
                 "WHERE HearingAid.AidDel = 0 AND CliAid.CliCode IS NULL " +
                     availableOrder(sortOrder),
                 {});
}

// Unlike availableAids this does not test AidDel, so a client's aid stays listed after its model
// is marked as deleted.
std::vector<ListItem> clientsAids(jet::Connection& db, std::int64_t cliCode) {
  return itemsOf(db,
                 "SELECT CliAid.CliAidCode, HearingAid.AidModel, CliAid.AidSerialNo, CliAid.AidEar "
                 "FROM CliAid JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
                 "WHERE CliAid.CliCode = ? ORDER BY HearingAid.AidModel, CliAid.AidSerialNo, CliAid.CliAidCode",
                 {jet::Value(cliCode)});
}

bool setAidOwner(jet::Connection& db, std::int64_t cliAidCode, std::optional<std::int64_t> cliCode) {
  // An empty owner is stored as NULL, the value availableAids looks for. The result is false when
  // no aid has this key.
  return db.execute("UPDATE CliAid SET CliCode = ? WHERE CliAidCode = ?",
                    {cliCode ? jet::Value(*cliCode) : jet::Value(), jet::Value(cliAidCode)}) == 1;
}

std::string modelAidItemText(bool repaired, int place, const std::string& serial, const std::string& ear,
                             const std::string& type, const std::string& owner) {
  std::string text = (repaired ? "* " : "  ") + std::to_string(place) + ". ";
  // Pads as padded does: "S1" gets 13 blanks, and a serial of 15 or more gets none.
  if (!serial.empty()) text += " S/N: " + serial + "." + std::string(serial.size() < 15 ? 15 - serial.size() : 0, ' ');
  if (!ear.empty()) text += " Ear: " + ear + ".";
  if (!type.empty()) text += " Type: " + type + ".";
  if (!owner.empty()) text += " Client: " + owner + ".";
  return text;
}

std::vector<ModelAid> modelAids(jet::Connection& db, std::int64_t aidCode, const std::string& sortOrder) {
  static const db::KnownColumns known = {
      {"AidSerialNo", "CliAid.AidSerialNo"},   {"AidEar", "CliAid.AidEar"},
      {"HAType", "CliAid.HAType"},             {"HABattSize", "CliAid.HABattSize"},
      {"HAPurchaseDate", "CliAid.HAPurchaseDate", db::ColumnKind::Date},
      {"HAWarrantyDate", "CliAid.HAWarrantyDate", db::ColumnKind::Date},
      {"CliAidCode", "CliAid.CliAidCode", db::ColumnKind::Number},
      {"CliName", "Client.CliName"},           {"CliLastName", "Client.CliLastName"},
  };
  auto build = [&](const std::string& text) -> std::string {
    auto keys = db::parseSortOrder(text);
    if (!keys || keys->empty()) return {};
    db::BuiltClause clause = db::buildOrderBy(known, *keys);
    return clause.ok ? clause.sql : std::string();
  };
  // The same fallback as in availableOrder, with the serial number as the default and a model's
  // own set of columns.
  std::string order = build(sortOrder);
  if (order.empty()) order = build(" aidSerialNo ");
  std::vector<ModelAid> items;
  int place = 0;
  // EXISTS yields one flag per aid, where a join to AidRepair would repeat an aid for each repair.
  // The left join keeps aids without an owner.
  db.forEach(
      "SELECT CliAid.CliAidCode, CliAid.AidSerialNo, CliAid.AidEar, CliAid.HAType, CliAid.CliCode AS listedOwner, "
      "Client.CliCode AS owner, "
      "Client.CliName, Client.CliLastName, "
      "EXISTS (SELECT 1 FROM AidRepair WHERE AidRepair.CliAidCode = CliAid.CliAidCode) AS repaired "
      "FROM CliAid LEFT JOIN Client ON Client.CliCode = CliAid.CliCode WHERE CliAid.AidCode = ? " +
          order + ", CliAid.CliAidCode",
      {jet::Value(aidCode)}, [&](const jet::Row& row) {
        // The joined client's key decides, not the stored CliCode: an aid whose CliCode matches no
        // client shows no owner, yet still keeps that code in ModelAid.
        const std::string owner =
            row["owner"].isNull() ? std::string() : row["CliName"].asText() + " " + row["CliLastName"].asText();
        // Places count from 1 in the sorted order, so an aid's number changes with the sort order.
        items.push_back({{modelAidItemText(row["repaired"].asInteger() != 0, ++place, row["AidSerialNo"].asText(),
                                           row["AidEar"].asText(), row["HAType"].asText(), owner),
                          row["CliAidCode"].asInteger()},
                         row["listedOwner"]});
        return true;
      });
  return items;
}

// Counts aids that belong to clients as well as the available ones.
int totalAids(jet::Connection& db) {
  return static_cast<int>(
      db.scalar("SELECT COUNT(*) FROM CliAid JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
                "WHERE HearingAid.AidDel = 0")
          .asInteger());
}

}  // namespace orvalis::office
