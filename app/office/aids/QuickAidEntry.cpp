#include "office/aids/QuickAidEntry.h"

#include <algorithm>

#include "db/HeldModels.h"
#include "db/QueryBuilder.h"
#include "office/GuardedSave.h"
#include "office/OfficeKind.h"
#include "office/ManufacturerLookup.h"
#include "office/aids/AidColor.h"
#include "office/aids/IndividualAidRecord.h"
#include "shell/MessageBox.h"

namespace orvalis::office {

bool QuickAidValues::anythingEntered() const {
  for (const std::string* s : {&manufacturer, &model, &aidClass, &type, &batteryType, &batterySize, &serial, &ear,
                               &comment, &warrantyDate, &purchaseDate})
    if (!s->empty()) return true;
  return false;
}

std::string modelOfSeveralMakersText(const std::string& model, const std::vector<std::string>& makers) {
  std::string list;
  for (const std::string& maker : makers) list += (list.empty() ? "" : ", ") + (maker.empty() ? "no manufacturer" : maker);
  return "The model '" + model + "' is made by more than one manufacturer (" + list +
         "). Please enter the manufacturer of this hearing aid. The record is not saved!";
}

// The model the typed names are: of that maker, when one is typed, since
// makers share model names ("Pro 3" of one maker is no "Pro 3" of another);
// by its name alone otherwise, when one maker alone has it.
QuickAidEntry::FoundModel QuickAidEntry::findModel(jet::Connection& db, const std::string& manufacturer,
                                                   const std::string& model) {
  const std::vector<db::ModelOfMaker> models = db::modelsNamed(db, model, false, manufacturer);
  FoundModel found;
  if (models.empty()) return found;
  std::vector<std::string> makers = db::makersOf(models);
  if (makers.size() < 2) {
    found.code = models.front().code;
  } else if (!db::typedName(manufacturer).empty()) {
    // Makers whose names the office once told apart by a letter's case
    // ("Işık Akustik", "IŞIK AKUSTİK") are all the maker typed: the one
    // spelt as typed, else the first, so that the clerk who typed the maker
    // is never left with no way to save.
    found.code = models.front().code;
    for (const db::ModelOfMaker& m : models)
      if (m.makerName == db::typedName(manufacturer)) {
        found.code = m.code;
        break;
      }
  } else {
    found.makers = std::move(makers);
  }
  return found;
}

bool QuickAidEntry::needsSaving(const QuickAidValues& now) const {
  if (!saved_) return now.anythingEntered();
  return !(now == copy_) || clientCode != savedClient_;
}

bool QuickAidEntry::save(const QuickAidValues& v) {
  // Blanks at the ends of the names are no part of them: " Pro 3" is the
  // model "Pro 3".
  const std::string makerName = typedName(v.manufacturer);
  const std::string modelName = typedName(v.model);
  // The serial too: "S-1 " is the aid S-1, asked about as one.
  const std::string serial = typedName(v.serial);
  if (modelName.empty() || serial.empty()) {
    messageBox(kQuickAidMissingText, BoxIcon::Exclamation, "Can Not Save");
    return false;
  }
  // A date typed that is no date is refused, never stored as text nor
  // dropped in silence.
  if (!aidDatesAccepted(v.warrantyDate, v.purchaseDate)) return false;
  try {
    std::int64_t model = 0;
    std::int64_t code = cliAidCode_;
    const db::RowAsRead asRead = saved_ ? written_ : db::RowAsRead();
    // An aid is given only to a client another workstation has not deleted.
    db::StillAsShown alsoShown;
    if (clientCode && clientCode != savedClient_) db::stillAClient(alsoShown, *clientCode);
    // Which model the aid is, and that no aid of it has the serial, are
    // settled before the save's transaction: the refusals never keep
    // another workstation waiting. The transaction checks that the models
    // of that name and the aids of that serial are still as they were.
    FoundModel found;
    const auto ask = [&]() -> std::optional<db::StillAsShown> {
      found = findModel(db_, makerName, modelName);
      if (!found.makers.empty()) {
        // Which maker's model the aid is, the clerk says; none is chosen for him.
        messageBox(modelOfSeveralMakersText(modelName, found.makers), BoxIcon::Exclamation, "Can Not Save");
        return std::nullopt;
      }
      db::StillAsShown answered;
      jet::Params names;
      const std::string sameModel = db::sameTexts({{"AidModel", modelName}}, names);
      const std::string models = "SELECT AidCode FROM HearingAid WHERE AidDel = 0 AND " + sameModel;
      answered.exactly("hearing aid model", models, names, db::keysFound(db_, models, names));
      if (!saved_ && found.code) {
        jet::Params params{*found.code};
        const std::string sameSerial = db::sameTexts({{"AidSerialNo", serial}}, params);
        const std::string aids = "SELECT CliAidCode FROM CliAid WHERE AidCode = ? AND " + sameSerial;
        const std::vector<std::int64_t> taken = db::keysFound(db_, aids, params);
        if (!taken.empty()) {
          messageBox(kQuickAidDuplicateText);
          return std::nullopt;
        }
        answered.exactly("hearing aid", aids, params, taken);
      }
      return answered;
    };
    const SaveResult result = saveOverRowAsRead(db_, asRead, "hearing aid", ask, [&] {
      if (found.code) {
        model = *found.code;
      } else {
        std::vector<jet::Field> fields = {{"AidModel", modelName},        {"AidType", v.aidClass},
                                          {"AidSubType", v.type},         {"AidBattType", v.batteryType},
                                          {"AidBattSize", v.batterySize}};
        if (!makerName.empty()) fields.push_back({"ManCode", findOrAddManufacturer(db_, makerName)});
        model = db_.insert("HearingAid", fields);
      }
      // A second Save leaves what it did not change as it stored it.
      std::vector<jet::Field> aid = {
          asRead.field("AidCode", model != modelCode_, model),
          asRead.field("HAComment", v.comment != copy_.comment, v.comment),
          asRead.field("AidSerialNo", serial != typedName(copy_.serial), serial),
          asRead.field("AidEar", v.ear != copy_.ear, v.ear),
          asRead.field("HABattSize", v.batterySize != copy_.batterySize, v.batterySize),
          asRead.field("HAType", v.type != copy_.type, v.type),
          asRead.field("CliCode", clientCode != savedClient_, clientCode ? jet::Value(*clientCode) : jet::Value()),
          // An emptied picker removes the stored date.
          asRead.field("HAWarrantyDate", v.warrantyDate != copy_.warrantyDate, textOrNull(v.warrantyDate)),
          asRead.field("HAPurchaseDate", v.purchaseDate != copy_.purchaseDate, textOrNull(v.purchaseDate))};
      if (!saved_) {
        // A colour chosen later in the aid window is kept: only a new row
        // gets the no-colour value.
        aid.push_back({"HAColor", kNoAidColor});
        code = db_.insert("CliAid", aid);
        return true;
      }
      return db_.update("CliAid", aid, "CliAidCode", cliAidCode_) > 0;
    }, alsoShown);
    if (result != SaveResult::Written) return false;
    written_ = db::RowAsRead::read(db_, "CliAid", "CliAidCode", "", code).value_or(db::RowAsRead());
    saved_ = true;
    cliAidCode_ = code;
    modelCode_ = model;
    savedClient_ = clientCode;
    copy_ = v;
    return true;
  } catch (const jet::DbError& e) {
    messageBox("aidSave_Error: " + e.description() + ". " + std::to_string(e.number()));
    return false;
  }
}

void QuickAidEntry::startNew() {
  saved_ = false;
  written_ = {};
  cliAidCode_ = 0;
  modelCode_ = 0;
  savedClient_.reset();
  copy_ = {};
}

std::vector<std::pair<std::string, std::int64_t>> QuickAidEntry::aidLinesOfClient(jet::Connection& db,
                                                                                   std::int64_t cliCode) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const jet::Row& r :
       db.query("SELECT Manufacturer.ManName, HearingAid.AidModel, CliAid.AidSerialNo, CliAid.CliAidCode "
                "FROM CliAid JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
                "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode "
                "WHERE CliAid.CliCode = ? ORDER BY HearingAid.AidModel, CliAid.AidSerialNo",
                {cliCode}))
    out.emplace_back(r.at(0).asText() + ". " + r.at(1).asText() + ". S/N: " + r.at(2).asText(), r.at(3).asInteger());
  return out;
}

}  // namespace orvalis::office
