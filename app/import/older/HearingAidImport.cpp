#include "import/older/HearingAidImport.h"

#include <set>

#include "db/HeldModels.h"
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

std::int64_t importOldHearingAid(jet::Connection& office, jet::DbaseFolder& old, const OldInstrsRow& row) {
  auto& state = orvadosImport();
  yieldToWindow();
  showImportProgress("Analyzing Hearing Aid Information for: " + row.model + ": " + row.Serial);
  std::int64_t result = 0;
  try {
    // Its owner first: the aid of a client the run read and did not import
    // stays out with it.
    std::int64_t owner = 0;
    if (!row.CCode.empty()) {
      if (const auto went = state.oldClientWent(row.CCode); went && *went <= 0) {
        writeOrvadosImportLog("Not imported - Hearing Aid: " + row.model + ": " + row.Serial +
                              ". Its client (Orvados Client Code: " + row.CCode +
                              ") is not imported, nor are the aid's tests. Orvados Aid Code: " + row.ACode + ".");
        return 0;
      }
      owner = findOldAidClient(office, old, row.CCode);
    }
    std::int64_t modelCode = 0;
    if (!row.model.empty()) {
      try {
        // The old database names no maker: the model is found by its name
        // only while one maker alone has it, or it is the one with none.
        modelCode = findHeldModel(office, row.model, jet::Value(), true);
      } catch (const std::exception&) {
        modelCode = 0;  // a failed lookup adds the model
      }
    }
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
      return result;
    }
    // Only a deleted model is written: rewriting one that is not would make
    // every aid's commit write the model's pages again.
    office.execute("UPDATE HearingAid SET AidDel = 0 WHERE AidCode = ? AND AidDel <> 0", {modelCode});
    // The owner's aid of that model and serial number, or one held with no
    // owner, which becomes the owner's; an aid found or added for another
    // old aid of the run is not this one.
    const HeldAid existing =
        takeHeldAid(office, {modelCode, row.Serial, owner, row.ear}, state.aidsOfRun.asAidsOfRun());
    if (existing.code == 0) {
      result = addIndividualAid(office, row, modelCode, owner, false);
      return result;
    }
    ++state.impExistAidCount;
    result = existing.code;
    showImportProgress("Finding Hearing Aid Test Information for: " + row.model + ": " + row.Serial + " ...");
    writeOrvadosImportLog("Existing - Hearing Aid Found: " + row.model + ": " + row.Serial + "." +
                          heldWithoutOwnerText(existing, owner));
    return result;
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), {}, "Orvados Aid Code: " + row.ACode + " Orvados Aid Model: " + row.model);
    return 0;
  }
}

}  // namespace orvalis::import
