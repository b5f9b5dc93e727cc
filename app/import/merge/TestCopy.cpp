#include <sqlite3.h>

#include <SQLiteCpp/Database.h>

#include <functional>
#include <set>
#include <optional>

#include "db/ClientLinks.h"
#include "db/SameStoredTest.h"
#include "db/TestDeletion.h"
#include "db/TestProvenance.h"
#include "import/common/CopiedRecords.h"
#include "import/merge/ExistingRecords.h"
#include "import/merge/MergeSteps.h"
#include "db/StoredAudiogramLevels.h"
#include "shell/GeneralFormats.h"

namespace orvalis::import::merge {

namespace {

using Linked = ChildRowCopier::Copied;

jet::Value key(std::int64_t code) { return jet::Value(static_cast<long long>(code)); }

// Copies the rows of `table` that hang under a source parent, linked to the
// parent's new key; rows with a key of their own (`keyColumn`) are handed
// on with their source and new keys, rows without one are held for the end
// of the unit. Every value must fit: a refused one fails the test.
void copyChildren(MergeDatabases& dbs, const char* table, const char* parentColumn, const char* keyColumn,
                  std::int64_t sourceParent, std::int64_t newParent, const Linked& onCopied = {}) {
  if (!dbs.sourceHasRows(table)) return;  // an older source without the table has none of these rows
  dbs.childCopier(table, parentColumn, keyColumn ? keyColumn : "").copy(sourceParent, newParent, dbs.testInHand, onCopied);
}

// The curves of every test of the unit are copied at its end, together:
// most tests have several, and each test a unit.
void copyCurves(MergeDatabases& dbs, std::int64_t sourceTest, std::int64_t newTest) {
  if (!dbs.sourceHasRows("CurveParam")) return;
  ChildRowCopier& curves = dbs.childCopier("CurveParam", "TstCode", "CurCode", true);
  if (!curves.hasHeldRows())
    for (const char* table : {"CurveData", "CrvDistData", "CrvInSrcData", "HitCurve"})
      if (dbs.sourceHasRows(table)) curves.thenCopy(dbs.childCopier(table, "CurCode"));
  curves.copy(sourceTest, newTest, dbs.testInHand);
}

void importAudioTestRows(MergeDatabases& dbs, std::int64_t sourceTest, std::int64_t newTest) {
  copyChildren(dbs, "AudioTest", "TstCode", "AudCode", sourceTest, newTest, [&](std::int64_t source, std::int64_t audCode) {
    copyChildren(dbs, "AudioParam", "AudCode", nullptr, source, audCode);
    copyChildren(dbs, "AudioImpedance", "AudCode", "ImpCode", source, audCode);
  });
  copyCurves(dbs, sourceTest, newTest);
}

const char* parameterTable(int kind) {
  switch (kind) {
    case 4: case 6: case 13: case 20: return "HitPm1";
    case 5: return "HitPm3";
    case 7: case 8: return "HitPm2";
    default: return nullptr;
  }
}

void importCouplerTestRows(MergeDatabases& dbs, std::int64_t sourceTest, std::int64_t newTest, int kind) {
  const char* parameters = parameterTable(kind);
  const bool curvesOnly = kind == 2 || kind == 3 || kind == 10;
  if (!parameters && !curvesOnly && kind != 21) return;  // kinds without detail rows of their own
  if (parameters)
    copyChildren(dbs, "HitTest", "TstCode", "HitCode", sourceTest, newTest, [&](std::int64_t hit, std::int64_t hitCode) {
      copyChildren(dbs, parameters, "HitCode", nullptr, hit, hitCode);
    });
  if (kind == 21)
    copyChildren(dbs, "PolarTest", "TstCode", "PolarTstCode", sourceTest, newTest, [&](std::int64_t polar, std::int64_t code) {
      copyChildren(dbs, "PolarTestCurves", "PolarTstCode", "PolarTstCurvesCode", polar, code,
                   [&](std::int64_t source, std::int64_t curveCode) {
                     copyChildren(dbs, "PolarTestCurveData", "PolarTstCurvesCode", nullptr, source, curveCode);
                     copyChildren(dbs, "PolarTestDifferenceData", "PolarTstCurvesCode", nullptr, source, curveCode);
                   });
    });
  copyCurves(dbs, sourceTest, newTest);
}

// DSL tests hold keys of other tables: each row is read whole and its keys
// translated (the aid once the aids are copied).
void importDslTestRows(MergeDatabases& dbs, std::int64_t sourceTest, std::int64_t newTest) {
  auto& state = mergeImport();
  if (!dbs.sourceHas("DSLTest")) return;
  const auto rows = dbs.source.query("SELECT * FROM DSLTest WHERE TstCode = ? ORDER BY rowid", {key(sourceTest)});
  for (const jet::Row& dsl : rows) {
    std::vector<jet::Field> fields = copiedFields(dbs, "DSLTest", dsl, {"DSLTstCode", "TstCode"});
    setField(fields, "TstCode", key(newTest));
    for (const char* column : {"DSLInsCode_1", "DSLInsCode_2"}) {
      if (!fieldValue(fields, column)) continue;
      const auto instrument = codeOf(dsl[column]);
      setField(fields, column, instrument ? mappedOrNull(GetInsCode(*instrument)) : jet::Value());
    }
    if (fieldValue(fields, "DSLAidCode")) setField(fields, "DSLAidCode", jet::Value());
    const std::int64_t dslCode = insertWhole(dbs, "DSLTest", fields, dsl["DSLTstCode"].asInteger());
    if (const auto aid = codeOf(dsl["DSLAidCode"])) state.dslTestsAwaitingAid.emplace_back(dslCode, *aid);
    copyChildren(dbs, "DSLTestData", "DSLTstCode", "DSLDataCode", dsl["DSLTstCode"].asInteger(), dslCode,
                 [&](std::int64_t data, std::int64_t dataCode) {
                   copyChildren(dbs, "DSLData", "DSLDataCode", nullptr, data, dataCode);
                 });
  }
}

// A DSL test that an earlier run copied and then ended before the aids had
// their new keys holds no aid: found again, it gets its aid once the aids
// have them, as a DSL test copied whole does.
void awaitAidsOfHeldTest(MergeDatabases& dbs, std::int64_t sourceTest, std::int64_t heldTest) {
  if (!dbs.sourceHas("DSLTest") || !dbs.currentTable("DSLTest").find("DSLAidCode") ||
      !dbs.source.tableInfo("DSLTest").find("DSLAidCode"))
    return;
  // The copy adds a test's DSLTest rows in their stored order.
  const auto sourceRows =
      dbs.source.query("SELECT DSLAidCode FROM DSLTest WHERE TstCode = ? ORDER BY rowid", {key(sourceTest)});
  if (sourceRows.empty()) return;
  const auto heldRows =
      dbs.current.query("SELECT DSLTstCode, DSLAidCode FROM DSLTest WHERE TstCode = ? ORDER BY rowid", {key(heldTest)});
  for (std::size_t i = 0; i < sourceRows.size() && i < heldRows.size(); ++i)
    if (const auto aid = codeOf(sourceRows[i].at(0)); aid && heldRows[i].at(1).isNull())
      mergeImport().dslTestsAwaitingAid.emplace_back(heldRows[i].at(0).asInteger(), *aid);
}

enum class TestOwner { Aid, Client };

// The tests the unit in hand has copied, by their new keys: what it takes to
// take one out again.
struct CopiedTest {
  std::int64_t sourceTest = 0;
  int kind = 0;
  Counter counter = kAidTests;
  bool lookAgain = true;  // whether the copy may be a test the current database holds
  // A test is linked to its source test once the unit keeps it
  // (`record`, as the run saw it: `seen`); one whose change the person
  // took is copied to stand in for the test an earlier merge copied
  // (`replaces`), which takes what it holds.
  std::optional<SourceRecord> record;
  std::string seen;  // when empty, taken once the unit's rows are copied
  std::optional<jet::Row> row;  // its Test row in the source, for `seen`
  std::int64_t replaces = 0;
  // Values of its Test row left out, and points of its curves: said once
  // the test is known to stay.
  std::vector<ImportError> valuesLeftOut;
  std::vector<ImportError> pointsLeftOut;
};

std::map<std::int64_t, CopiedTest>& testsOfUnit() {
  static std::map<std::int64_t, CopiedTest> tests;
  return tests;
}

// Tests with keys below it were in the current database before the unit
// in hand began.
std::int64_t firstTestOfUnit(MergeDatabases& dbs) {
  return testsOfUnit().empty() ? db::nextTestKey(dbs.current) : testsOfUnit().begin()->first;
}

std::string testCodes(std::int64_t sourceTest, int kind) {
  return "Imported Test Code: " + std::to_string(sourceTest) + ". Test Type: " + std::to_string(kind) + ".";
}

std::string alreadyHeldText(std::int64_t earlier, std::int64_t sourceTest, int kind) {
  return "Existing - The test is already in the current database (Test Code: " + std::to_string(earlier) +
         "): it is not imported again. " + testCodes(sourceTest, kind);
}

void reportTestNotCopied(const ImportError& error, std::int64_t sourceTest, int kind) {
  reportError(error, {}, ". The test was rolled back and is not imported. " + testCodes(sourceTest, kind));
}

// Takes out again what a test that failed half-way wrote, whole: its rows,
// the rows held for it, the test. A savepoint for each test would cost more
// than most tests copy, and a failed test is rare. A failure that ended the
// whole transaction (a full disk) fails the unit instead.
void takeOutFailedTest(MergeDatabases& dbs, std::int64_t newTest) {
  if (sqlite3_get_autocommit(dbs.current.database().getHandle()) != 0) throw;
  dbs.forgetHeldRowsOf(newTest);
  db::deleteTestWithRows(dbs.current, newTest);
}

// A client's test as its source knows it, and what a fingerprint of it is
// taken of.
SourceRecord sourceRecordOf(std::int64_t sourceClient, std::int64_t sourceTest) {
  return {db::kMergeLinks, std::to_string(sourceClient), "Test", std::to_string(sourceTest)};
}
std::string seenOf(MergeDatabases& dbs, const jet::Row& test) { return testSeenOf(dbs.sourceTests, test); }

// Copies each selected test with its rows; a test that cannot be copied
// whole is taken out again. A client's test an earlier merge copied
// (`sourceClient` its client there, 0 for an aid's test) is known by its
// source key: passed over, or copied to stand in for the earlier copy
// where the person took its change.
void copyTests(MergeDatabases& dbs, const std::string& query, const jet::Params& params, TestOwner owner,
               std::int64_t newOwner, const jet::Value& aidClient, Counter counter, const char* progress,
               const std::function<void(std::int64_t, std::int64_t, int)>& copyRows, std::int64_t sourceClient = 0) {
  auto& state = mergeImport();
  for (const jet::Row& test : dbs.source.query(query, params)) {
    yieldToWindow();
    const std::int64_t sourceTest = test["TstCode"].asInteger();
    const int kind = static_cast<int>(test["TstTypeNo"].asInteger());
    const std::size_t dslAwaiting = state.dslTestsAwaitingAid.size();
    std::int64_t newTest = 0;
    try {
      std::optional<SourceRecord> record;
      // What the link keeps of the test is taken where a link is found now;
      // of a test copied, once its rows are, from what their copy read.
      std::string seen;
      std::int64_t replaces = 0;
      if (owner == TestOwner::Client && sourceClient > 0) {
        record = sourceRecordOf(sourceClient, sourceTest);
        if (const auto copy = heldCopyOf(dbs.current, *record, kTestCopies, newOwner)) {
          seen = seenOf(dbs, test);
          const auto answer = state.changesTaken.find({"Test", sourceTest});
          if (answer == state.changesTaken.end() || !answer->second) {
            rememberCopy(dbs.current, *record, kTestCopies, copy->key, seen);
            writeImportLog(alreadyHeldText(copy->key, sourceTest, kind));
            if (kind == 15) awaitAidsOfHeldTest(dbs, sourceTest, copy->key);
            continue;
          }
          replaces = copy->key;
        } else if (const auto before = state.copiedBeforeLinks.find({"Test", sourceTest});
                   before != state.copiedBeforeLinks.end() &&
                   copiedBeforeLinks(dbs.current, kTestCopies, before->second, newOwner)) {
          // Copied before copies were linked, and changed at the source
          // since: that test, changed in place, as the person answered.
          replaces = before->second;
        }
      } else if (owner == TestOwner::Aid) {
        // An aid's test is linked to its copy too, under no client (a
        // client's records are found by the client's links): one the office
        // holds as an earlier run copied it is passed over by its link; one
        // changed at the source since is looked for by what it holds.
        record = aidTestRecordOf(sourceTest);
        if (const auto copy = heldCopyOf(dbs.current, *record, kAidTestCopies, newOwner)) {
          seen = seenOf(dbs, test);
          if (copy->seen == seen) {
            writeImportLog(alreadyHeldText(copy->key, sourceTest, kind));
            if (kind == 15) awaitAidsOfHeldTest(dbs, sourceTest, copy->key);
            continue;
          }
        }
      }
      // A test the current database held before this unit is not copied
      // again; what this look misses (a value the copy stores in another
      // form) the unit's last look finds among the copies.
      const jet::Value ownerClient = owner == TestOwner::Aid ? aidClient : key(newOwner);
      const jet::Value ownerAid = owner == TestOwner::Aid ? key(newOwner) : jet::Value();
      bool likeOnes = false;
      if (const std::int64_t earlier =
              replaces > 0 ? 0
                           : dbs.sourceTests.sameAs(sourceTest, currentIdentityOf(test, ownerClient, ownerAid),
                                                    firstTestOfUnit(dbs), &likeOnes)) {
        if (record) rememberCopy(dbs.current, *record, kTestCopies, earlier, seen.empty() ? seenOf(dbs, test) : seen);
        writeImportLog(alreadyHeldText(earlier, sourceTest, kind));
        if (kind == 15) awaitAidsOfHeldTest(dbs, sourceTest, earlier);
        continue;
      }
      std::vector<jet::Field> fields{{"TstTypeNo", test["TstTypeNo"]}};
      if (owner == TestOwner::Aid) {
        fields.push_back({"CliAidCode", key(newOwner)});
        fields.push_back({"CliCode", aidClient});
      } else {
        fields.push_back({"CliCode", key(newOwner)});
      }
      const auto instrument = codeOf(test["InsCode"]);
      if (instrument && GetInsCode(*instrument) > 0) fields.push_back({"InsCode", key(GetInsCode(*instrument))});
      const auto person = codeOf(test["PerCode"]);
      if (person && GetPerCode(*person) > 0) fields.push_back({"PerCode", key(GetPerCode(*person))});
      for (const char* column : {"TstDate", "TstTime", "TstComment"}) fields.push_back({column, test[column]});
      // Measured in the other office, on the audiometer it names (copied
      // with it), or on one the source names: not on this office's.
      db::TestProvenance provenance = db::provenanceOfTestRow(test);
      provenance.measuredElsewhere = true;
      db::appendProvenanceFields(dbs.current, fields, provenance);
      // A value of the test's own row that its column refuses (a date that
      // is no date) is left out: the test and its curves are still its own.
      std::vector<ImportError> refused;
      newTest = insertLeavingOutRefused(dbs, "Test", fields, sourceTest, refused);
      dbs.testInHand = newTest;
      copyRows(sourceTest, newTest, kind);
      // Only where the look before found tests of that day, or the copy
      // stored the test's own values otherwise, can the copy be one of them.
      const bool lookAgain = replaces == 0 && (likeOnes || !refused.empty());
      testsOfUnit()[newTest] = {sourceTest, kind, counter, lookAgain, record, seen, test, replaces, std::move(refused), {}};
      if (replaces == 0) count(counter);
      showImportProgress(progress);
    } catch (const std::exception& e) {
      state.dslTestsAwaitingAid.resize(dslAwaiting);
      if (newTest > 0) takeOutFailedTest(dbs, newTest);
      reportTestNotCopied(importErrorOf(e), sourceTest, kind);
    }
  }
}

}  // namespace

void importClientAudioTests(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t newClient) {
  copyTests(dbs, "SELECT * FROM Test WHERE CliCode = ? AND TstTypeNo = 1 ORDER BY TstCode", {key(importedClient)},
            TestOwner::Client, newClient, jet::Value(), kAudioTests, "Importing Audiometric Test ...",
            [&](std::int64_t source, std::int64_t copy, int) { importAudioTestRows(dbs, source, copy); },
            importedClient);
}

void importClientDSLTests(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t newClient) {
  copyTests(dbs, "SELECT * FROM Test WHERE CliCode = ? AND TstTypeNo = 15 ORDER BY TstCode", {key(importedClient)},
            TestOwner::Client, newClient, jet::Value(), kDslTests, "Importing DSL Test ...",
            [&](std::int64_t source, std::int64_t copy, int) { importDslTestRows(dbs, source, copy); },
            importedClient);
}

bool askAboutChangedTests(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t officeClient,
                          const ClientTestsChosen& tests, const std::string& whose,
                          const std::function<void()>& beforeQuestion) {
  std::string kinds;
  if (tests.audiometric) kinds += "1";
  if (tests.dsl) kinds += std::string(kinds.empty() ? "" : ", ") + "15";
  if (kinds.empty()) return true;
  std::vector<jet::Row> unlinked;
  std::set<std::int64_t> taken;  // tests here that stand for a source test
  for (const jet::Row& test : dbs.source.query("SELECT * FROM Test WHERE CliCode = ? AND TstTypeNo IN (" + kinds +
                                                   ") ORDER BY TstCode",
                                               {key(importedClient)})) {
    const std::int64_t sourceTest = test["TstCode"].asInteger();
    const auto copy = heldCopyOf(dbs.current, sourceRecordOf(importedClient, sourceTest), kTestCopies, officeClient);
    if (!copy) {
      unlinked.push_back(test);
      continue;
    }
    taken.insert(copy->key);
    if (seenOf(dbs, test) == copy->seen) continue;  // as copied, or as the person answered
    const std::string date = db::storedIsoDate(test["TstDate"]);
    const jet::Value heldDate = dbs.current.scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {key(copy->key)});
    if (dbs.sourceTests.sameContent(sourceTest, copy->key) &&
        date == (heldDate.isNull() ? std::string() : heldDate.asText()))
      continue;
    if (beforeQuestion) beforeQuestion();
    const std::string kind = test["TstTypeNo"].asInteger() == 1 ? "audiometric test" : "DSL test";
    const std::string when = date.empty() ? std::string() : " of " + storedDateShown(date);
    const ChangeAnswer answer =
        askToTakeChange("The " + kind + when + " of the client " + whose,
                        testChanges(dbs.current, copy->key, dbs.source, sourceTest, date, "in the imported database"),
                        "in the imported database", "Importing Client Records");
    if (answer == ChangeAnswer::Stop) return false;
    mergeImport().changesTaken[{"Test", sourceTest}] = answer == ChangeAnswer::Take;
  }
  // Copies made before copies were linked: the test the copy compares as
  // the same, and then, of those left, one of the day and kind that no
  // link names, asked about.
  std::vector<const jet::Row*> left;
  for (const jet::Row& test : unlinked) {
    const std::int64_t same =
        dbs.sourceTests.sameAs(test["TstCode"].asInteger(), currentIdentityOf(test, key(officeClient), jet::Value()),
                               db::nextTestKey(dbs.current));
    if (same > 0 && taken.insert(same).second) continue;
    left.push_back(&test);
  }
  for (const jet::Row* test : left) {
    const std::int64_t sourceTest = (*test)["TstCode"].asInteger();
    const std::string date = db::storedIsoDate((*test)["TstDate"]);
    const std::vector<std::int64_t> ofDay =
        unlinkedOfDay(dbs.current, kTestCopies, officeClient, "TstDate", date, taken,
                      " AND o.TstTypeNo = ? AND IFNULL(o.CliAidCode, 0) = 0", {(*test)["TstTypeNo"]});
    if (ofDay.empty()) continue;
    if (beforeQuestion) beforeQuestion();
    const bool audiometric = (*test)["TstTypeNo"].asInteger() == 1;
    const SameRecordAnswer answer = askWhetherSameRecord(
        std::string("The ") + (audiometric ? "audiometric test" : "DSL test") + " of " + storedDateShown(date) +
            " of the client " + whose,
        audiometric ? "audiometric test" : "DSL test", audiometric ? "audiometric tests" : "DSL tests",
        testChanges(dbs.current, ofDay.front(), dbs.source, sourceTest, date, "in the imported database"),
        "in the imported database", "Importing Client Records");
    if (answer == SameRecordAnswer::Stop) return false;
    if (answer == SameRecordAnswer::Another) continue;
    mergeImport().copiedBeforeLinks[{"Test", sourceTest}] = ofDay.front();
    taken.insert(ofDay.front());
  }
  return true;
}

void importAidTests(MergeDatabases& dbs, std::int64_t importedAid, std::int64_t newAid, const jet::Value& newClient,
                    const MergeChoices& choices) {
  std::string query = "SELECT * FROM Test WHERE CliAidCode = ?";
  jet::Params params{key(importedAid)};
  if (choices.tests == MergeChoices::Tests::Selected) {
    std::string kinds;
    for (int kind : choices.selectedTestKinds) {
      if (kind == 1) continue;
      kinds += kinds.empty() ? "?" : ", ?";
      params.push_back(jet::Value(kind));
    }
    if (kinds.empty()) return;
    query += " AND TstTypeNo IN (" + kinds + ")";
  }
  copyTests(dbs, query + " ORDER BY TstCode", params, TestOwner::Aid, newAid, newClient, kAidTests,
            "Importing Hearing Aid Test ...", [&](std::int64_t source, std::int64_t copy, int kind) {
              if (kind == 15) importDslTestRows(dbs, source, copy);
              else importCouplerTestRows(dbs, source, copy, kind);
            });
}

namespace {

// Takes a test the unit copied out again, whole, with its count.
// Every level of an audiogram copied is judged against the audiogram's
// scale: one past it is kept as the imported database holds it, and named
// in the log with its test and in the closing box.
void nameLevelsPastScale(MergeDatabases& dbs, std::int64_t stored, const CopiedTest& test) {
  for (const db::StoredLevelPastScale& level : db::storedLevelsPastScale(dbs.current, stored)) {
    writeImportLog("Kept marked - " + db::storedLevelPastScaleWords(level) + ". " + testCodes(test.sourceTest, test.kind) +
                   " It is kept as the imported database holds it; the audiogram shows it marked, and no fitting "
                   "takes it.");
    mergeImport().levelsPastScale.push_back("Test Code: " + std::to_string(stored) + ". " + level.caption + " holds " +
                                            level.text);
  }
}

void takeOutCopiedTest(MergeDatabases& dbs, std::int64_t newTest, const CopiedTest& test) {
  auto& state = mergeImport();
  // Its DSL curves no longer wait for their aid's new key.
  for (const jet::Row& dsl : dbs.current.query("SELECT DSLTstCode FROM DSLTest WHERE TstCode = ?", {key(newTest)}))
    std::erase_if(state.dslTestsAwaitingAid, [&](const auto& waiting) { return waiting.first == dsl.at(0).asInteger(); });
  db::deleteTestWithRows(dbs.current, newTest);
  if (test.replaces == 0) --state.counters[test.counter];  // a change taken was never counted
}

}  // namespace

void copyHeldRowsOfUnit(MergeDatabases& dbs) {
  auto& tests = testsOfUnit();
  // The office gains the unit's tests now: what was read of its tests by
  // their owners is read again for the next unit.
  struct Clear {
    std::map<std::int64_t, CopiedTest>& tests;
    db::TestsOfAnotherDatabase& sourceTests;
    ~Clear() {
      tests.clear();
      sourceTests.forgetGroups();
    }
  } clear{tests, dbs.sourceTests};
  for (RefusedTest& refused : dbs.copyHeldRows()) {
    const auto found = tests.find(refused.newTest);
    if (found == tests.end()) throw refused.refusal;  // no test of this unit: the unit fails
    if (refused.rowLeftOut) {
      found->second.pointsLeftOut.push_back(importErrorOf(refused.refusal));
      continue;
    }
    takeOutCopiedTest(dbs, refused.newTest, found->second);
    reportTestNotCopied(importErrorOf(refused.refusal), found->second.sourceTest, found->second.kind);
    tests.erase(found);
  }
  // A test the office held before this unit (same owner, kind, date, time
  // and values) is not added again: a source merged twice, or a merge run
  // again after it was stopped, adds each test once.
  const std::int64_t firstOfUnit = tests.empty() ? 0 : tests.begin()->first;
  db::StoredTestGroups held(dbs.current);
  const db::KnownRowSums copied = [&dbs](const char* table, const char* parentColumn, std::int64_t parentKey) {
    return dbs.heldRowsSummed(table, parentColumn, parentKey);
  };
  for (auto& [newTest, test] : tests) {
    if (test.record && test.seen.empty())
      test.seen = dbs.sourceTests.fingerprintOf(test.sourceTest, db::storedIsoDate((*test.row)["TstDate"]), copied, &*test.row);
    // The change the person took: the earlier copy takes what the new one
    // holds, and keeps its key.
    if (test.replaces > 0) {
      // Its DSL curves keep their keys, and still wait for their aid's.
      db::takeTestContent(dbs.current, test.replaces, newTest);
      rememberCopy(dbs.current, *test.record, kTestCopies, test.replaces, test.seen);
      writeImportLog("Changed - The test (Test Code: " + std::to_string(test.replaces) +
                     ") is changed as the imported database holds it now. " + testCodes(test.sourceTest, test.kind));
      if (test.kind == 1) nameLevelsPastScale(dbs, test.replaces, test);
      continue;
    }
    if (const std::int64_t earlier = test.lookAgain ? db::earlierSameTest(dbs.current, newTest, firstOfUnit, {}, &held) : 0) {
      takeOutCopiedTest(dbs, newTest, test);
      if (test.record) rememberCopy(dbs.current, *test.record, kTestCopies, earlier, test.seen);
      writeImportLog(alreadyHeldText(earlier, test.sourceTest, test.kind));
      if (test.kind == 15) awaitAidsOfHeldTest(dbs, test.sourceTest, earlier);
      continue;
    }
    if (test.record) rememberCopy(dbs.current, *test.record, kTestCopies, newTest, test.seen);
    for (const auto& r : test.valuesLeftOut)
      reportError(r, {}, ". The test is imported without it. Imported Test Code: " + std::to_string(test.sourceTest) + ".");
    for (const auto& r : test.pointsLeftOut)
      reportError(r, {}, ". The point is not imported. " + testCodes(test.sourceTest, test.kind));
    if (test.kind == 1) nameLevelsPastScale(dbs, newTest, test);
  }
}

}  // namespace orvalis::import::merge
