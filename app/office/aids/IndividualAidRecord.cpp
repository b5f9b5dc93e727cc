/*
 * Carries one hearing aid between its CliAid row and the IndividualAid struct. Loading turns
 * stored values into ones the window can show; saving compares each field with the aid as it was
 * opened, so a value that only loading altered goes back as it was stored. The query for equal
 * serials is only built here and is run by the caller, before saveIndividualAid opens its
 * transaction.
 */
#include "office/aids/IndividualAidRecord.h"

#include <cctype>

#include "db/HeldModels.h"
#include "db/QueryBuilder.h"
#include "jet/Transaction.h"
#include "office/OfficeKind.h"
#include "shell/MessageBox.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/helpers/FieldValidators.h"
#include "textcase/NameCase.h"

namespace orvalis::office {

std::string normalizedEar(const std::string& typed) {
  if (typed.empty()) return {};
  return std::string(1, names::upperAscii(typed.front()));
}

bool aidDatesAccepted(const std::string& warrantyDate, const std::string& purchaseDate) {
  constexpr std::string_view before = "You should enter the date in this format: ";
  constexpr std::string_view after = " . The record is not saved!";
  // The purchase date is looked at only once the warranty date has passed, so the person gets one
  // message at a time.
  return pickedDateAccepted(warrantyDate, before, after, "WDate") &&
         pickedDateAccepted(purchaseDate, before, after, "PDate");
}

std::optional<IndividualAid> loadIndividualAid(jet::Connection& db, std::int64_t cliAidCode) {
  const auto rows = db.query("SELECT * FROM CliAid WHERE CliAidCode = ?", {cliAidCode});
  if (rows.empty()) return std::nullopt;
  const jet::Row& r = rows.front();
  IndividualAid aid;
  aid.cliAidCode = r["CliAidCode"].asInteger();
  aid.aidCode = r["AidCode"].asInteger();
  // A stored owner code of 0 or below is read as no owner, just as NULL is.
  if (!r["CliCode"].isNull() && r["CliCode"].asInteger() > 0) aid.cliCode = r["CliCode"].asInteger();
  aid.serial = r["AidSerialNo"].asText();
  // Older rows may hold anything here; the window offers only L, R and B.
  const std::string ear = normalizedEar(r["AidEar"].asText());
  // A stored "X" is shown as empty. The opened copy is empty too, so saving other fields puts the
  // "X" back until an ear is chosen.
  aid.ear = (ear == "L" || ear == "R" || ear == "B") ? ear : std::string();
  aid.type = r["HAType"].asText();
  aid.batterySize = r["HABattSize"].asText();
  aid.warrantyDate = r["HAWarrantyDate"].asText();
  aid.purchaseDate = r["HAPurchaseDate"].asText();
  aid.comment = r["HAComment"].asText();
  aid.shape = r["HAShape"].asText();
  aid.color = aidColorFromStored(r["HAColor"]);
  aid.picture = r["HAPicture"].asText();
  return aid;
}

OthersLike aidsWithSerial(std::int64_t aidCode, const std::string& serial, std::int64_t exceptCliAidCode) {
  jet::Params params{aidCode};
  // The values must follow the order of the marks: the model code first, then the serial, and last
  // the excluded code, which othersLike adds.
  const std::string sameSerial = db::sameTexts({{"AidSerialNo", db::typedName(serial)}}, params);
  return othersLike("hearing aid", "CliAid", "CliAidCode", "", "AidCode = ? AND " + sameSerial, params,
                    exceptCliAidCode);
}

std::optional<db::RowAsRead> readIndividualAidRow(jet::Connection& db, std::int64_t cliAidCode) {
  return db::RowAsRead::read(db, "CliAid", "CliAidCode", "", cliAidCode);
}

bool saveIndividualAid(jet::Connection& db, IndividualAid& aid, const IndividualAid& shown,
                       const db::RowAsRead& asRead) {
  // Each field is paired with whether it differs from `shown`. A colour stored as 0 or NULL and
  // left alone therefore stays so, and is not rewritten as the no-colour number.
  const std::vector<jet::Field> fields = {
      asRead.field("AidCode", aid.aidCode != shown.aidCode, aid.aidCode),
      asRead.field("CliCode", aid.cliCode != shown.cliCode, aid.cliCode ? jet::Value(*aid.cliCode) : jet::Value()),
      asRead.field("AidSerialNo", aid.serial != shown.serial, aid.serial),
      asRead.field("AidEar", aid.ear != shown.ear, aid.ear),
      asRead.field("HAType", aid.type != shown.type, aid.type),
      asRead.field("HABattSize", aid.batterySize != shown.batterySize, aid.batterySize),
      asRead.field("HAWarrantyDate", aid.warrantyDate != shown.warrantyDate, textOrNull(aid.warrantyDate)),
      asRead.field("HAPurchaseDate", aid.purchaseDate != shown.purchaseDate, textOrNull(aid.purchaseDate)),
      asRead.field("HAComment", aid.comment != shown.comment, aid.comment),
      asRead.field("HAShape", aid.shape != shown.shape, aid.shape),
      asRead.field("HAColor", aid.color != shown.color, storedAidColor(aid.color)),
      asRead.field("HAPicture", aid.picture != shown.picture, aid.picture),
  };
  jet::Transaction tx(db);
  if (aid.cliAidCode <= 0) {
    // The code is set before the commit, so a caller whose aid must stay as it was on failure has
    // to pass a copy.
    aid.cliAidCode = db.insert("CliAid", fields);
  } else if (db.update("CliAid", fields, "CliAidCode", aid.cliAidCode) == 0) {
    // No row has this code any more; returning before the commit leaves nothing written.
    return false;
  }
  tx.commit();
  return true;
}

}  // namespace orvalis::office
