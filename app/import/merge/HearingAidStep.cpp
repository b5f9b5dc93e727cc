#include <algorithm>
#include <memory>

#include "db/HeldModels.h"
#include "import/common/ExistingAids.h"
#include "import/merge/ExistingRecords.h"
#include "import/merge/MergeSteps.h"
#include "import/merge/RowsAlreadyCopied.h"
#include "jet/Transaction.h"
#include "textcase/NameCase.h"

namespace orvalis::import::merge {

namespace {

// The model's maker translated through the manufacturer map; none when the
// source has none or the map holds no pair for it.
jet::Value translatedMaker(const jet::Value& sourceMaker) {
  const auto maker = codeOf(sourceMaker);
  return maker ? mappedOrNull(GetManCode(*maker)) : jet::Value();
}

// The aid's repairs; one the aid holds already, with the same values, is
// passed over.
void importRepairs(MergeDatabases& dbs, std::int64_t sourceAid, std::int64_t newAid) {
  if (!dbs.sourceHas("AidRepair")) return;
  RowsAlreadyCopied held(dbs.current, "AidRepair", "RepCode", "CliAidCode");
  for (const jet::Row& repair : dbs.source.query("SELECT * FROM AidRepair WHERE CliAidCode = ? ORDER BY RepCode",
                                                 {jet::Value(static_cast<long long>(sourceAid))})) {
    auto fields = copiedFields(dbs, "AidRepair", repair, {"RepCode", "CliAidCode"});
    setField(fields, "CliAidCode", jet::Value(static_cast<long long>(newAid)));
    setField(fields, "ManCode", translatedMaker(repair["ManCode"]));
    std::vector<ImportError> refused;
    fields = fittedFields(dbs, "AidRepair", std::move(fields), repair["RepCode"].asInteger(), refused);
    if (const std::int64_t earlier = held.take(newAid, fields)) {
      writeImportLog("Existing - The repair is already in the current database (RepCode: " + std::to_string(earlier) +
                     "): it is not imported again. Imported Aid Code: " + std::to_string(sourceAid) + ".");
      continue;
    }
    held.added(dbs.insertRow("AidRepair", fields));
    for (const auto& r : refused)
      reportError(r, "Aid Import: ", ". A repair of the aid " + std::to_string(sourceAid) +
                                         " was added without the refused value.");
  }
}

// One aid of a model, with its repairs and tests, as one unit. Under a model
// that was already there, an aid with the same serial number is that aid.
void importAid(MergeDatabases& dbs, CommitSlices& slices, const jet::Row& aid, const std::string& name,
               std::int64_t existingModel, std::int64_t modelCode, bool withTests, const MergeChoices& choices) {
  auto& state = mergeImport();
  const std::int64_t sourceAid = aid["CliAidCode"].asInteger();
  const std::string serial = aid["AidSerialNo"].asText();
  const std::array<int, 11> countersBefore = state.counters;
  const std::size_t dslAwaiting = state.dslTestsAwaitingAid.size();
  const auto forgetAid = [countersBefore, dslAwaiting, sourceAid] {
    auto& state = mergeImport();
    restoreCounters(countersBefore);
    state.dslTestsAwaitingAid.resize(std::min(state.dslTestsAwaitingAid.size(), dslAwaiting));
    state.aidCodes.forget(sourceAid);
  };
  // A client the client step read and left out ("Do not import any
  // information", a Cancel, a failure) brings nothing: neither its aids
  // nor their repairs and tests.
  if (const auto client = codeOf(aid["CliCode"]); client && GetCliCode(*client) == 0) {
    writeImportLog("Not imported - Hearing Aid: " + name + ": " + serial + ". Its client (Imported Client Code: " +
                   std::to_string(*client) + ") is not imported, nor are the aid's repairs and tests. Imported Aid "
                   "Code: " + std::to_string(sourceAid) + ".");
    return;
  }
  try {
    slices.beginUnit();
    jet::Transaction unit(dbs.current);
    // The aid's owner here: the client its client was imported as; a
    // client the client step did not read leaves the aid available.
    jet::Value owner;
    if (const auto client = codeOf(aid["CliCode"])) owner = mappedOrNull(GetCliCode(*client));
    // An aid of the same owner, model and serial number is this one (with a
    // serial, also one held with no owner, which becomes the owner's). Two
    // aids of one source are two aids: an aid found or added for another
    // source aid is not this one. So where the source holds k aids of an
    // owner, model and serial number and the office m, k - m are added.
    std::int64_t newAid = 0;
    if (existingModel > 0) {
      const std::int64_t ownerCode = owner.isNull() ? kNoOwner : owner.asInteger();
      const HeldAid held =
          takeHeldAid(dbs.current, {modelCode, serial, ownerCode, columnOf(aid, "AidEar").asText()},
                      [&state](std::int64_t code) { return state.aidCodes.standsFor(code); });
      newAid = held.code;
      if (const std::string taken = heldWithoutOwnerText(held, ownerCode); !taken.empty())
        writeImportLog("Existing - Hearing Aid Found: " + name + ": " + serial + "." + taken);
    }
    if (newAid == 0) {
      count(kAids);
      showImportProgress("Importing New Hearing Aid: " + name + ": " + serial + " ...");
      writeImportLog("Added - New Hearing Aid: " + name + ": " + serial + ".");
      auto aidFields = copiedFields(dbs, "CliAid", aid, {"CliAidCode"});
      setField(aidFields, "AidCode", jet::Value(static_cast<long long>(modelCode)));
      setField(aidFields, "CliCode", owner);
      std::vector<ImportError> aidRefused;
      newAid = insertLeavingOutRefused(dbs, "CliAid", aidFields, sourceAid, aidRefused);
      for (const auto& r : aidRefused) reportError(r, "Aid Import: ", ". Aid: " + name + ": " + serial + ". ");
    }
    state.aidCodes.record(sourceAid, newAid);
    importRepairs(dbs, sourceAid, newAid);
    if (withTests) importAidTests(dbs, sourceAid, newAid, owner, choices);
    copyHeldRowsOfUnit(dbs);
    CommitSlices::storeUnit(unit);
    slices.unitDone("The hearing aid '" + name + ": " + serial + "' (Imported Aid Code: " + std::to_string(sourceAid) + ")",
                    forgetAid);
  } catch (const std::exception& e) {
    forgetAid();
    reportError(importErrorOf(e), "Aid Import: ",
                ". Aid: " + name + ": " + serial + ". The aid with its repairs and tests was rolled back and is not imported.");
  }
}

}  // namespace

void importHearingAids(MergeDatabases& dbs) {
  auto& state = mergeImport();
  yieldToWindow();
  const MergeChoices choices = currentChoices();
  const bool withTests = aidTestsChosen(choices);
  std::vector<jet::Row> models;
  try {
    dbs.current.tableInfo("HearingAid");
    models = dbs.source.query("SELECT * FROM HearingAid ORDER BY AidCode");
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), "Aid Import: ");
    return;
  }
  // A model is one unit and each of its aids, with the aid's repairs and
  // tests, another: a model with thousands of aids would otherwise hold the
  // office for seconds. The cancel flag is read before each model only, so
  // a model begun is finished with all its aids.
  CommitSlices slices(dbs.current, mergeSlices());
  for (const jet::Row& model : models) {
    if (state.importCancelFlag) break;
    slices.betweenUnits();  // a Cancel clicked now stops before this row
    if (state.importCancelFlag) break;
    const std::string name = model["AidModel"].asText();
    const std::int64_t sourceModel = model["AidCode"].asInteger();
    const std::array<int, 11> countersBefore = state.counters;
    std::int64_t existing = 0, modelCode = 0;
    // Cleared when the model is taken back with a slice whose commit failed.
    auto modelStored = std::make_shared<bool>(true);
    try {
      slices.beginUnit();
      jet::Transaction unit(dbs.current);
      // Found by its maker and its name: "Pro 3" of one maker is never
      // another maker's "Pro 3".
      const jet::Value maker = translatedMaker(model["ManCode"]);
      existing = findHeldModel(dbs.current, name, maker, true);
      auto fields = copiedFields(dbs, "HearingAid", model, {"AidCode"});
      setField(fields, "ManCode", maker);
      setField(fields, "AidModel", db::typedName(name));
      modelCode = existing;
      std::vector<ImportError> refused;
      if (existing > 0) {
        // The model found keeps its name and maker: they are what it was
        // found by, and a source that names no maker must not take the
        // office's away.
        std::erase_if(fields, [](const jet::Field& f) {
          return names::sameName(f.name, "ManCode") || names::sameName(f.name, "AidModel");
        });
        // A value the table refuses is left as it was.
        fields = fittedFields(dbs, "HearingAid", std::move(fields), sourceModel, refused);
        if (!fields.empty()) dbs.current.update("HearingAid", fields, "AidCode", existing);
      } else {
        count(kModels);
        showImportProgress("Importing New Hearing Aid Model: " + name + ". ");
        writeImportLog("Added - New Hearing Aid Model: " + name + ". ");
        modelCode = insertLeavingOutRefused(dbs, "HearingAid", fields, sourceModel, refused);
      }
      for (const auto& r : refused) reportError(r, "Aid Import: ", ". Model: " + name + ". ");
      CommitSlices::storeUnit(unit);
      slices.unitDone("The hearing aid model '" + name + "' with its aids", [countersBefore, modelStored] {
        restoreCounters(countersBefore);
        *modelStored = false;
      });
    } catch (const std::exception& e) {
      restoreCounters(countersBefore);
      reportError(importErrorOf(e), "Aid Import: ",
                  ". Model: " + name + ". The model with its aids was rolled back and is not imported.");
      continue;
    }

    for (const jet::Row& aid : dbs.source.query("SELECT * FROM CliAid WHERE AidCode = ? ORDER BY CliAidCode",
                                                {jet::Value(static_cast<long long>(sourceModel))})) {
      slices.betweenUnits();
      if (!*modelStored) break;  // its aids have no model to join
      if (runRefused()) break;   // every aid would be refused as the last write was
      importAid(dbs, slices, aid, name, existing, modelCode, withTests, choices);
    }
  }
}

void fixUpAidCodes(MergeDatabases& dbs) {
  auto& state = mergeImport();
  // One row a unit, in slices: the rows are many, each a small change.
  CommitSlices slices(dbs.current, mergeSlices());
  const auto setAid = [&](const char* table, const char* column, const char* key, std::int64_t row,
                          std::int64_t sourceAid) {
    const std::int64_t aid = state.aidCodes.lookup(sourceAid);
    if (aid <= 0) return;
    slices.betweenUnits();
    slices.beginUnit();
    dbs.current.update(table, {{column, jet::Value(static_cast<long long>(aid))}}, key, row);
    slices.unitDone(std::string("The hearing aid of ") + table + " row " + std::to_string(row));
  };
  for (const auto& [service, sourceAid] : state.servicesAwaitingAid) setAid("Services", "AidCode", "SerCode", service, sourceAid);
  for (const auto& [test, sourceAid] : state.dslTestsAwaitingAid) setAid("DSLTest", "DSLAidCode", "DSLTstCode", test, sourceAid);
}

}  // namespace orvalis::import::merge
