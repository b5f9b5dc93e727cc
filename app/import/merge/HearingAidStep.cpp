#include "import/merge/MergeSteps.h"
#include "jet/Transaction.h"

namespace orvalis::import::merge {

namespace {

// Whether the tests of each aid come along: any chosen kind but the clients'
// audiometric tests.
bool aidTestsChosen(const MergeChoices& choices) {
  if (choices.tests == MergeChoices::Tests::All) return true;
  if (choices.tests == MergeChoices::Tests::None) return false;
  for (int kind : choices.selectedTestKinds)
    if (kind != 1) return true;
  return false;
}

// The model's maker translated through the manufacturer map; none when the
// source has none or the map holds no pair for it.
jet::Value translatedMaker(const jet::Value& sourceMaker) {
  const auto maker = codeOf(sourceMaker);
  return maker ? mappedOrNull(GetManCode(*maker)) : jet::Value();
}

void importRepairs(MergeDatabases& dbs, std::int64_t sourceAid, std::int64_t newAid) {
  if (!dbs.sourceHas("AidRepair")) return;
  for (const jet::Row& repair : dbs.source.query("SELECT * FROM AidRepair WHERE CliAidCode = ? ORDER BY RepCode",
                                                 {jet::Value(static_cast<long long>(sourceAid))})) {
    auto fields = copiedFields(dbs.current, "AidRepair", repair, {"RepCode", "CliAidCode"});
    setField(fields, "CliAidCode", jet::Value(static_cast<long long>(newAid)));
    setField(fields, "ManCode", translatedMaker(repair["ManCode"]));
    std::optional<ImportError> refused;
    insertLeavingOutRefused(dbs.current, "AidRepair", fields, refused);
    if (refused) reportError(*refused, "Aid Import: ", ". A repair of the aid " + std::to_string(sourceAid) +
                                                           " was added without the refused value.");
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
  for (const jet::Row& model : models) {
    if (state.importCancelFlag) break;
    yieldToWindow();  // a Cancel clicked now stops before this row
    if (state.importCancelFlag) break;
    const std::string name = model["AidModel"].asText();
    const std::int64_t sourceModel = model["AidCode"].asInteger();
    const std::array<int, 11> countersBefore = state.counters;
    const std::size_t dslAwaiting = state.dslTestsAwaitingAid.size();
    std::vector<std::int64_t> recordedAids;
    try {
      jet::Transaction unit(dbs.current);
      const std::int64_t existing =
          dbs.current.scalar("SELECT AidCode FROM HearingAid WHERE AidModel = ? ORDER BY AidCode LIMIT 1", {jet::Value(name)})
              .asInteger(0);
      auto fields = copiedFields(dbs.current, "HearingAid", model, {"AidCode"});
      setField(fields, "ManCode", translatedMaker(model["ManCode"]));
      std::int64_t modelCode = existing;
      std::optional<ImportError> refused;
      if (existing > 0) {
        for (auto it = fields.begin(); it != fields.end();) {  // a value the table refuses is left as it was
          try {
            dbs.current.checkFields("HearingAid", {*it});
            ++it;
          } catch (const std::exception& e) {
            refused = importErrorOf(e);
            it = fields.erase(it);
          }
        }
        if (!fields.empty()) dbs.current.update("HearingAid", fields, "AidCode", existing);
      } else {
        count(kModels);
        showImportProgress("Importing New Hearing Aid Model: " + name + ". ");
        writeImportLog("Added - New Hearing Aid Model: " + name + ". ");
        modelCode = insertLeavingOutRefused(dbs.current, "HearingAid", fields, refused);
      }
      if (refused) reportError(*refused, "Aid Import: ", ". Model: " + name + ". ");

      for (const jet::Row& aid : dbs.source.query("SELECT * FROM CliAid WHERE AidCode = ? ORDER BY CliAidCode",
                                                  {jet::Value(static_cast<long long>(sourceModel))})) {
        const std::int64_t sourceAid = aid["CliAidCode"].asInteger();
        const std::string serial = aid["AidSerialNo"].asText();
        std::int64_t newAid = 0;
        if (existing > 0)
          newAid = dbs.current.scalar("SELECT CliAidCode FROM CliAid WHERE AidCode = ? AND AidSerialNo = ? "
                                      "ORDER BY CliAidCode LIMIT 1",
                                      {jet::Value(static_cast<long long>(modelCode)), jet::Value(serial)})
                       .asInteger(0);
        jet::Value owner;
        if (newAid == 0) {
          count(kAids);
          showImportProgress("Importing New Hearing Aid: " + name + ": " + serial + " ...");
          writeImportLog("Added - New Hearing Aid: " + name + ": " + serial + ".");
          auto aidFields = copiedFields(dbs.current, "CliAid", aid, {"CliAidCode"});
          setField(aidFields, "AidCode", jet::Value(static_cast<long long>(modelCode)));
          // A client read but not imported maps to 0: the aid is then available.
          if (const auto client = codeOf(aid["CliCode"])) owner = mappedOrNull(GetCliCode(*client));
          setField(aidFields, "CliCode", owner);
          std::optional<ImportError> aidRefused;
          newAid = insertLeavingOutRefused(dbs.current, "CliAid", aidFields, aidRefused);
          if (aidRefused) reportError(*aidRefused, "Aid Import: ", ". Aid: " + name + ": " + serial + ". ");
        } else {
          owner = dbs.current.scalar("SELECT CliCode FROM CliAid WHERE CliAidCode = ?",
                                     {jet::Value(static_cast<long long>(newAid))});
        }
        state.aidCodes.record(sourceAid, newAid);
        recordedAids.push_back(sourceAid);
        importRepairs(dbs, sourceAid, newAid);
        if (withTests) importAidTests(dbs, sourceAid, newAid, owner, choices);
      }
      unit.commit();
    } catch (const std::exception& e) {
      const int errors = state.counters[kErrors];
      state.counters = countersBefore;
      state.counters[kErrors] = errors;
      state.dslTestsAwaitingAid.resize(dslAwaiting);
      for (std::int64_t aid : recordedAids) state.aidCodes.forget(aid);
      reportError(importErrorOf(e), "Aid Import: ",
                  ". Model: " + name + ". The model with its aids was rolled back and is not imported.");
    }
  }
}

void fixUpAidCodes(MergeDatabases& dbs) {
  auto& state = mergeImport();
  for (const auto& [service, sourceAid] : state.servicesAwaitingAid) {
    const std::int64_t aid = state.aidCodes.lookup(sourceAid);
    if (aid > 0) dbs.current.update("Services", {{"AidCode", jet::Value(static_cast<long long>(aid))}}, "SerCode", service);
  }
  for (const auto& [test, sourceAid] : state.dslTestsAwaitingAid) {
    const std::int64_t aid = state.aidCodes.lookup(sourceAid);
    if (aid > 0) dbs.current.update("DSLTest", {{"DSLAidCode", jet::Value(static_cast<long long>(aid))}}, "DSLTstCode", test);
  }
}

}  // namespace orvalis::import::merge
