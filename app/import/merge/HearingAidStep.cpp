#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "db/HeldModels.h"
#include "db/QueryBuilder.h"
#include "import/common/CopiedRecords.h"
#include "shell/GeneralFormats.h"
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

constexpr const char* kImported = "in the imported database";
constexpr const char* kAidTitle = "Importing Hearing Aid Records";

// A source repair as its copy stores it: its fields, its own values (all
// but its key and its aid) and the fingerprint of them.
struct SourceRepair {
  std::int64_t key = 0;
  std::vector<jet::Field> fields;
  std::vector<ImportError> refused;
  std::vector<jet::Field> own;
  std::string seen;
  SourceRecord record;
};

std::vector<SourceRepair> sourceRepairsOf(MergeDatabases& dbs, std::int64_t sourceAid, const std::string& client) {
  std::vector<SourceRepair> repairs;
  if (!dbs.sourceHas("AidRepair")) return repairs;
  for (const jet::Row& repair : dbs.source.query("SELECT * FROM AidRepair WHERE CliAidCode = ? ORDER BY RepCode",
                                                 {jet::Value(static_cast<long long>(sourceAid))})) {
    SourceRepair r;
    r.key = repair["RepCode"].asInteger();
    auto fields = copiedFields(dbs, "AidRepair", repair, {"RepCode", "CliAidCode"});
    setField(fields, "ManCode", translatedMaker(repair["ManCode"]));
    r.fields = fittedFields(dbs, "AidRepair", std::move(fields), r.key, r.refused);
    r.own = r.fields;
    r.seen = fingerprintOf(valuesText(r.own));
    r.record = {db::kMergeLinks, client, "AidRepair", std::to_string(r.key)};
    repairs.push_back(std::move(r));
  }
  return repairs;
}

// What the unit does with a source repair the aid here holds: that repair,
// changed in place as the source holds it where the person said so.
struct RepairPlan {
  std::int64_t officeRepair = 0;
  bool takeChange = false;
};

// What the unit does with a source aid, decided before it opens, with the
// person's answers.
struct AidPlan {
  FoundAid found;
  FoundAidAnswers answers;
  std::vector<jet::Field> own;
  std::string seen;
  SourceRecord record;
  std::map<std::int64_t, RepairPlan> repairs;  // by the source's RepCode
};

// The repairs of the aid here that a source repair is: the one an earlier
// merge linked to it (asked about where it changed at the source since),
// the one holding its values, or one of its day that no link names (copied
// before copies were linked: asked whether it is that repair changed).
// False when the person stopped.
bool planRepairs(MergeDatabases& dbs, AidPlan& plan, const std::vector<SourceRepair>& repairs,
                 const std::function<void()>& beforeQuestion) {
  const std::int64_t aid = plan.found.code;
  if (aid <= 0) return true;
  std::set<std::int64_t> taken;
  std::vector<const SourceRepair*> unlinked;
  for (const SourceRepair& r : repairs) {
    const auto copy = heldCopyOf(dbs.current, r.record, kRepairCopies, aid);
    if (!copy) {
      unlinked.push_back(&r);
      continue;
    }
    plan.repairs[r.key] = {copy->key, false};
    taken.insert(copy->key);
    if (copy->seen == r.seen) continue;  // as copied, or as the person answered
    const std::vector<jet::Field> here = heldFields(dbs.current, kRepairCopies, copy->key, r.own);
    if (valuesText(here) == valuesText(r.own)) continue;
    beforeQuestion();
    const jet::Value sent = dbs.current.scalar("SELECT RepSentDate FROM AidRepair WHERE RepCode = ?",
                                               {jet::Value(static_cast<long long>(copy->key))});
    const ChangeAnswer answer = askToTakeChange(
        "The repair" + (sent.isNull() ? std::string() : " sent " + storedDateShown(sent.asText())) + " of the " +
            aidNamed(dbs.current, aid),
        rowChanges(here, r.own, kImported), kImported, kAidTitle);
    if (answer == ChangeAnswer::Stop) return false;
    plan.repairs[r.key].takeChange = answer == ChangeAnswer::Take;
  }
  // Copies made before copies were linked: by their values, then by their day.
  RowsAlreadyCopied alike(dbs.current, "AidRepair", "RepCode", "CliAidCode");
  for (std::int64_t key : taken) alike.added(key);
  std::vector<const SourceRepair*> left;
  for (const SourceRepair* r : unlinked) {
    if (const std::int64_t same = alike.take(aid, r->fields)) {
      plan.repairs[r->key] = {same, false};
      taken.insert(same);
    } else {
      left.push_back(r);
    }
  }
  for (const SourceRepair* r : left) {
    const jet::Value* sent = fieldValue(r->own, "RepSentDate");
    const std::vector<std::int64_t> ofDay = unlinkedOfDay(
        dbs.current, kRepairCopies, aid, "RepSentDate", sent && !sent->isNull() ? sent->asText() : "", taken);
    if (ofDay.empty()) continue;
    beforeQuestion();
    const SameRecordAnswer answer = askWhetherSameRecord(
        "The repair sent " + storedDateShown(sent->asText()) + " of the " + aidNamed(dbs.current, aid), "repair",
        "repairs", rowChanges(heldFields(dbs.current, kRepairCopies, ofDay.front(), r->own), r->own, kImported),
        kImported, kAidTitle);
    if (answer == SameRecordAnswer::Stop) return false;
    if (answer == SameRecordAnswer::Another) continue;
    plan.repairs[r->key] = {ofDay.front(), true};
    taken.insert(ofDay.front());
  }
  return true;
}

// Decides, before the aid's unit opens, which office aid the source aid is
// (FoundAid), and asks the person, with the slice committed first
// (`beforeQuestion`): whether to move an aid another client holds here to
// the source aid's owner, whether to take a change the source made to an
// aid an earlier merge copied, and about its repairs. Nothing when the
// person stopped.
std::optional<AidPlan> planAid(MergeDatabases& dbs, const jet::Row& aid, std::int64_t existingModel,
                               std::int64_t modelCode, std::int64_t owner, const std::vector<SourceRepair>& repairs,
                               const std::function<void()>& beforeQuestion) {
  auto& state = mergeImport();
  AidPlan plan;
  const std::int64_t sourceAid = aid["CliAidCode"].asInteger();
  const auto client = codeOf(aid["CliCode"]);
  plan.record = {db::kMergeLinks, client ? std::to_string(*client) : std::string(), "CliAid", std::to_string(sourceAid)};
  std::vector<ImportError> refused;
  plan.own = fittedFields(dbs, "CliAid", copiedFields(dbs, "CliAid", aid, {"CliAidCode", "CliCode", "AidCode"}),
                          sourceAid, refused);
  plan.seen = fingerprintOf(valuesText(plan.own));
  if (existingModel > 0)
    plan.found = officeAidOf(dbs.current, plan.record, {modelCode, aid["AidSerialNo"].asText(), owner,
                                                        columnOf(aid, "AidEar").asText()},
                             [](const std::string& sourceClient) {
                               const auto code = codeOf(jet::Value(sourceClient));
                               return code ? GetCliCode(*code) : std::int64_t(-1);
                             },
                             [&state](std::int64_t code) { return state.aidCodes.standsFor(code); });
  const auto answers = askAboutFoundAid(dbs.current, plan.found, owner, plan.own, plan.seen, {}, kImported, kAidTitle,
                                        beforeQuestion);
  if (!answers) return std::nullopt;
  plan.answers = *answers;
  if (!planRepairs(dbs, plan, repairs, beforeQuestion)) return std::nullopt;
  return plan;
}

// The aid's repairs: each the repair the plan found here (changed where the
// person took its change), else added; each linked to its source repair.
void importRepairs(MergeDatabases& dbs, std::int64_t sourceAid, std::int64_t newAid,
                   const std::vector<SourceRepair>& repairs, const AidPlan& plan) {
  RowsAlreadyCopied held(dbs.current, "AidRepair", "RepCode", "CliAidCode");
  for (const auto& [source, planned] : plan.repairs) held.added(planned.officeRepair);
  const std::string codes = "Imported Aid Code: " + std::to_string(sourceAid) + ".";
  for (const SourceRepair& r : repairs) {
    const auto planned = plan.repairs.find(r.key);
    if (planned != plan.repairs.end() &&
        !dbs.current.scalar("SELECT RepCode FROM AidRepair WHERE RepCode = ? AND CliAidCode = ?",
                            {jet::Value(static_cast<long long>(planned->second.officeRepair)),
                             jet::Value(static_cast<long long>(newAid))})
             .isNull()) {
      const std::int64_t key = planned->second.officeRepair;
      if (planned->second.takeChange) {
        dbs.current.update("AidRepair", r.own, "RepCode", key);
        writeImportLog("Changed - The repair (RepCode: " + std::to_string(key) +
                       ") is changed as the imported database holds it now. " + codes);
      } else {
        writeImportLog("Existing - The repair is already in the current database (RepCode: " + std::to_string(key) +
                       "): it is not imported again. " + codes);
      }
      rememberCopy(dbs.current, r.record, kRepairCopies, key, r.seen);
      continue;
    }
    if (const std::int64_t earlier = held.take(newAid, r.fields)) {
      rememberCopy(dbs.current, r.record, kRepairCopies, earlier, r.seen);
      writeImportLog("Existing - The repair is already in the current database (RepCode: " + std::to_string(earlier) +
                     "): it is not imported again. " + codes);
      continue;
    }
    auto fields = r.fields;
    setField(fields, "CliAidCode", jet::Value(static_cast<long long>(newAid)));
    const std::int64_t added = dbs.insertRow("AidRepair", fields);
    held.added(added);
    rememberCopy(dbs.current, r.record, kRepairCopies, added, r.seen);
    for (const auto& refused : r.refused)
      reportError(refused, "Aid Import: ", ". A repair of the aid " + std::to_string(sourceAid) +
                                               " was added without the refused value.");
  }
}

// One aid of a model, with its repairs and tests, as one unit. An aid an
// earlier merge copied is that aid, and so is one of the model and serial
// number found here (the owner's, one with no owner, or, on the person's
// word, another client's): each asked about before the unit opens.
// False when the person stopped the import at one of its questions.
bool importAid(MergeDatabases& dbs, CommitSlices& slices, const jet::Row& aid, const std::string& name,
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
    return true;
  }
  // The aid's owner here: the client its client was imported as; a
  // client the client step did not read leaves the aid available.
  jet::Value owner;
  if (const auto client = codeOf(aid["CliCode"])) owner = mappedOrNull(GetCliCode(*client));
  const std::int64_t ownerCode = owner.isNull() ? kNoOwner : owner.asInteger();
  std::optional<AidPlan> plan;
  try {
    const auto client = codeOf(aid["CliCode"]);
    const std::vector<SourceRepair> repairs =
        sourceRepairsOf(dbs, sourceAid, client ? std::to_string(*client) : std::string());
    plan = planAid(dbs, aid, existingModel, modelCode, ownerCode, repairs, [&slices] { slices.commit(); });
    if (!plan) {
      writeImportLog("You stopped the import at the hearing aid " + name + ": " + serial + " (Imported Aid Code: " +
                     std::to_string(sourceAid) + ").");
      state.importCancelFlag = true;
      return false;
    }
    slices.beginUnit();
    jet::Transaction unit(dbs.current);
    std::int64_t newAid = 0;
    if (plan->found.code > 0 &&
        takeFoundAid(dbs.current, plan->found.code, plan->record, ownerCode, plan->answers, plan->own, name, serial,
                     "the imported database",
                     " Imported Aid Code: " + std::to_string(sourceAid) + ".",
                     [](const std::string& text) { writeImportLog(text); }))
      newAid = plan->found.code;
    if (newAid == 0) {
      plan->repairs.clear();  // the aid is added: its repairs with it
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
    rememberCopy(dbs.current, plan->record, kAidCopies, newAid, plan->seen);
    importRepairs(dbs, sourceAid, newAid, repairs, *plan);
    // The aid's tests go with it, to whoever holds it here.
    if (withTests)
      importAidTests(dbs, sourceAid, newAid,
                     dbs.current.scalar("SELECT CliCode FROM CliAid WHERE CliAidCode = ?",
                                        {jet::Value(static_cast<long long>(newAid))}),
                     choices);
    copyHeldRowsOfUnit(dbs);
    CommitSlices::storeUnit(unit);
    slices.unitDone("The hearing aid '" + name + ": " + serial + "' (Imported Aid Code: " + std::to_string(sourceAid) + ")",
                    forgetAid);
  } catch (const std::exception& e) {
    forgetAid();
    reportError(importErrorOf(e), "Aid Import: ",
                ". Aid: " + name + ": " + serial + ". The aid with its repairs and tests was rolled back and is not imported.");
  }
  return true;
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
      if (!importAid(dbs, slices, aid, name, existing, modelCode, withTests, choices)) break;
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
