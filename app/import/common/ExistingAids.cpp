#include "import/common/ExistingAids.h"

#include "db/HeldModels.h"

#include <string_view>

#include "db/QueryBuilder.h"
#include "import/common/ExistingClients.h"
#include "jet/Connection.h"

namespace orvalis::import {

namespace {

bool isNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The names the imports give an aid without a serial number, as a query
// term on AidSerialNo: the older import's "Auto:" and the aid's own code,
// the NOAH XML import's "OV-Auto: " and a number.
constexpr const char* kHeldSerialLess =
    "(IFNULL(AidSerialNo, '') = '' OR AidSerialNo = 'Auto:' || CliAidCode OR "
    "AidSerialNo GLOB 'OV-Auto: [0-9]*')";

}  // namespace

bool isSerialLess(const std::string& serial) {
  if (serial.find_first_not_of(' ') == std::string::npos) return true;
  const std::string_view text(serial);
  for (std::string_view prefix : {std::string_view("Auto:"), std::string_view("OV-Auto: ")})
    if (text.substr(0, prefix.size()) == prefix && isNumber(text.substr(prefix.size()))) return true;
  return false;
}

HeldAid findHeldAid(jet::Connection& office, const SourceAid& aid, const AidsOfRun& ofRun) {
  jet::Params params{jet::Value(static_cast<long long>(aid.model))};
  std::string sql = "SELECT CliAidCode, IFNULL(CliCode, 0) FROM CliAid WHERE AidCode = ? AND ";
  std::string order;
  if (isSerialLess(aid.serial)) {
    // A client's aid without a serial is the client's alone; one the run
    // adds holds none yet.
    if (aid.owner == kNewOwner) return {};
    sql += kHeldSerialLess + std::string(" AND IFNULL(CliCode, 0) = ?");
    params.push_back(jet::Value(static_cast<long long>(aid.owner)));
  } else {
    sql += db::sameTexts({{"AidSerialNo", storedText(office, "CliAid", "AidSerialNo", aid.serial)}}, params);
    if (aid.owner != kNoOwner) {
      // The owner's own first, then one held with no owner.
      sql += " AND (IFNULL(CliCode, 0) = 0 OR CliCode = ?)";
      params.push_back(jet::Value(static_cast<long long>(aid.owner)));
      order += "IFNULL(CliCode, 0) = 0, ";
    } else {
      order += "IFNULL(CliCode, 0) <> 0, ";
    }
  }
  if (!aid.ear.empty()) {
    order += "IFNULL(AidEar, '') <> ?, ";
    params.push_back(jet::Value(aid.ear));
  }
  for (const jet::Row& row : office.query(sql + " ORDER BY " + order + "CliAidCode", params)) {
    const std::int64_t code = row.at(0).asInteger();
    if (!ofRun || !ofRun(code)) return {code, row.at(1).asInteger() == 0};
  }
  return {};
}

HeldAid takeHeldAid(jet::Connection& office, const SourceAid& aid, const AidsOfRun& ofRun) {
  const HeldAid held = findHeldAid(office, aid, ofRun);
  if (held.code != 0 && held.unowned && aid.owner > 0)
    office.update("CliAid", {{"CliCode", jet::Value(static_cast<long long>(aid.owner))}}, "CliAidCode", held.code);
  return held;
}

std::string heldWithoutOwnerText(const HeldAid& aid, std::int64_t owner) {
  if (aid.code == 0 || !aid.unowned || owner <= 0) return {};
  return " It was held here with no owner, and is now its client's (Client Code: " + std::to_string(owner) + ").";
}

std::int64_t findHeldModel(jet::Connection& office, const std::string& model, const jet::Value& maker,
                           bool withDeleted) {
  return db::modelOfMaker(
      db::modelsNamed(office, storedText(office, "HearingAid", "AidModel", model), withDeleted), maker);
}

}  // namespace orvalis::import
