#include "import/older/HearingAidImport.h"

#include <set>

#include "db/HeldModels.h"
#include "db/ClientLinks.h"
#include "db/QueryBuilder.h"
#include "import/common/ExistingAids.h"
#include "import/older/ClientImport.h"
#include "import/older/ImportSteps.h"
#include "jet/Connection.h"
#include "jet/DbaseFolder.h"
#include "jet/Transaction.h"

namespace orvalis::import {

namespace {

std::int64_t addIndividualAid(jet::Connection& office, const OldInstrsRow& row, std::int64_t aidCode,
                              std::int64_t owner, bool newModel) {
  auto& state = orvadosImport();
  ++state.impAidCount;
  showImportProgress("Importing New Hearing Aid: " + row.model + ": " + row.Serial + " ...");
  writeOrvadosImportLog("Added - New Hearing Aid: " + row.model + ": " + row.Serial + ".");

  std::vector<jet::Field> fields{{"AidCode", aidCode}};
  if (!row.Serial.empty()) fields.push_back({"AidSerialNo", db::typedName(row.Serial)});
  office.checkFields("CliAid", fields);
  // Columns that are only descriptive: one the table refuses is left unset.
  std::vector<jet::Field> optional;
  if (newModel && !row.Battery.empty()) optional.push_back({"HABattSize", row.Battery});
  if (newModel && !row.Type.empty()) optional.push_back({"HAType", row.Type});
  if (!row.ear.empty()) optional.push_back({"AidEar", row.ear});
  optional.push_back({"HAComment", row.Comment1 + " " + row.Comment2});
  for (auto& field : optional) {
    try {
      office.checkFields("CliAid", {field});
      fields.push_back(std::move(field));
    } catch (const std::exception&) {
    }
  }
  if (owner > 0) fields.push_back({"CliCode", owner});
  jet::Transaction unit(office);  // an aid that fails half-way is not kept
  const std::int64_t code = office.insert("CliAid", fields);
  if (row.Serial.empty() && newModel)
    office.update("CliAid", {{"AidSerialNo", "Auto:" + std::to_string(code)}}, "CliAidCode", code);
  unit.commit();
  return code;
}

}  // namespace

std::int64_t findOldAidClient(jet::Connection& office, jet::DbaseFolder& old, const std::string& clientCode) {
  yieldToWindow();
  // A client the run has read: the client it went to, as stored.
  if (const auto went = orvadosImport().oldClientWent(clientCode)) return *went;
  try {
    const auto rows = old.rowsWhere("Client", "CCode", jet::Value(clientCode));
    if (rows.empty()) return 0;
    const jet::Row& client = *rows.front();
    OldClientRow row;
    row.CCode = oldText(client, "CCode");
    row.name = oldText(client, "name");
    // A client without a name was added under its code: found by it.
    if (row.name.find_first_not_of(' ') == std::string::npos && row.CCode.empty()) return 0;
    std::set<std::int64_t> namelessFound;
    // No one was asked about a weak link: it gives no owner.
    const ClientMatch match = findOldClient(office, row, matchOldClients(office, {row}), 0, namelessFound);
    return match.weak ? 0 : match.existing;
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), {},
                ". Error occured while finding Client's Hearing Aid - Orvados Client Code: " + clientCode);
    return 0;
  }
}

namespace {

constexpr const char* kOldSide = "in the old database";
constexpr const char* kOldAidTitle = "Importing Hearing Aid Records...";

// The aid's own values as a copy of the old row stores them: its serial
// number (where it has one), ear and comment.
std::vector<jet::Field> ownValuesOf(jet::Connection& office, const OldInstrsRow& row) {
  std::vector<jet::Field> own;
  if (!row.Serial.empty())
    own.push_back({"AidSerialNo", storedText(office, "CliAid", "AidSerialNo", db::typedName(row.Serial))});
  own.push_back({"AidEar", row.ear.empty() ? jet::Value() : jet::Value(row.ear)});
  own.push_back({"HAComment", row.Comment1 + " " + row.Comment2});
  return own;
}

}  // namespace

OldAidPlan planOldHearingAid(jet::Connection& office, jet::DbaseFolder& old, const OldInstrsRow& row,
                             const std::function<void()>& beforeQuestion) {
  auto& state = orvadosImport();
  OldAidPlan plan;
  if (!row.CCode.empty()) {
    if (const auto went = state.oldClientWent(row.CCode); went && *went <= 0) return plan;
    plan.owner = findOldAidClient(office, old, row.CCode);
  }
  if (!row.model.empty()) {
    try {
      plan.model = findHeldModel(office, row.model, jet::Value(), true);
    } catch (const std::exception&) {
      plan.model = 0;  // a failed lookup adds the model
    }
  }
  plan.record = {db::kOlderLinks, row.CCode, "Instrs", row.ACode};
  plan.own = ownValuesOf(office, row);
  plan.seen = fingerprintOf(valuesText(plan.own));
  if (plan.model == 0) return plan;
  plan.found = officeAidOf(office, plan.record, {plan.model, row.Serial, plan.owner, row.ear},
                           [&state](const std::string& code) {
                             const auto went = state.oldClientWent(code);
                             return went ? *went : std::int64_t(-1);
                           },
                           state.aidsOfRun.asAidsOfRun());
  const auto answers = askAboutFoundAid(office, plan.found, plan.owner, plan.own, plan.seen,
                                        " (Orvados Aid Code: " + row.ACode + ")", kOldSide, kOldAidTitle, beforeQuestion);
  if (!answers) plan.stopped = true;
  else plan.answers = *answers;
  return plan;
}

std::int64_t importOldHearingAid(jet::Connection& office, const OldInstrsRow& row, const OldAidPlan& plan) {
  auto& state = orvadosImport();
  yieldToWindow();
  showImportProgress("Analyzing Hearing Aid Information for: " + row.model + ": " + row.Serial);
  std::int64_t result = 0;
  try {
    // Its owner first: the aid of a client the run read and did not import
    // stays out with it.
    if (!row.CCode.empty())
      if (const auto went = state.oldClientWent(row.CCode); went && *went <= 0) {
        writeOrvadosImportLog("Not imported - Hearing Aid: " + row.model + ": " + row.Serial +
                              ". Its client (Orvados Client Code: " + row.CCode +
                              ") is not imported, nor are the aid's tests. Orvados Aid Code: " + row.ACode + ".");
        return 0;
      }
    const std::int64_t owner = plan.owner;
    std::int64_t modelCode = plan.model;
    yieldToWindow();
    if (modelCode == 0) {
      ++state.impAidModelCount;
      showImportProgress("Importing New Hearing Aid Model: " + row.model + " ...");
      writeOrvadosImportLog("Added - New Hearing Aid Model: " + row.model);
      jet::Transaction unit(office);
      modelCode = office.insert("HearingAid", {{"AidModel", row.model.empty() ? jet::Value() : jet::Value(db::typedName(row.model))},
                                               {"AidComment", ""},
                                               {"AidDel", false}});
      if (row.model.empty())
        office.update("HearingAid", {{"AidModel", "Auto:" + std::to_string(modelCode)}}, "AidCode", modelCode);
      unit.commit();
      result = addIndividualAid(office, row, modelCode, owner, true);
    } else {
      // Only a deleted model is written: rewriting one that is not would make
      // every aid's commit write the model's pages again.
      office.execute("UPDATE HearingAid SET AidDel = 0 WHERE AidCode = ? AND AidDel <> 0", {modelCode});
      if (plan.found.code > 0 &&
          takeFoundAid(office, plan.found.code, plan.record, owner, plan.answers, plan.own, row.model, row.Serial,
                       "the old database", " Orvados Aid Code: " + row.ACode + ".",
                       [](const std::string& text) { writeOrvadosImportLog(text); })) {
        ++state.impExistAidCount;
        result = plan.found.code;
        showImportProgress("Finding Hearing Aid Test Information for: " + row.model + ": " + row.Serial + " ...");
      } else {
        result = addIndividualAid(office, row, modelCode, owner, false);
      }
    }
    // The aid is known by its old code from now on: the next run finds it
    // by it, whatever its serial number has become.
    if (result > 0 && !row.ACode.empty()) rememberCopy(office, plan.record, kAidCopies, result, plan.seen);
    return result;
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), {}, "Orvados Aid Code: " + row.ACode + " Orvados Aid Model: " + row.model);
    return 0;
  }
}

}  // namespace orvalis::import
