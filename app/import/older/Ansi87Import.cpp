/*
 * Turns the old ANSI 87 rows of one test code into a HitTest row, a HitPm1 parameter row and
 * curves, under a Test row the caller has already stored. The parts depend on each other only
 * through their keys: the parameters need the new HitCode, while the curves need just the test
 * code and are written even when the HitTest row is refused.
 */
#include "import/older/CodedTestImport.h"
#include "import/older/CurveImport.h"
#include "import/older/ImportSteps.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "jet/DbaseFolder.h"

namespace orvalis::import {

void importOldAnsi87Test(jet::DbaseFolder& old, jet::Connection& office, std::int64_t cliAidCode,
                         const std::string& oldAidCode, const std::string& oldTestCode, std::int64_t tstCode) {
  yieldToWindow();
  std::vector<const jet::Row*> tests;
  std::shared_ptr<const jet::DbaseTable> table;
  try {
    // Both office tables and the old one are asked for before anything is written, so a failure of
    // one ends the import with a single message.
    office.tableInfo("HitTest");
    office.tableInfo("HitPm1");
    table = old.table("Ansi");
    tests = table->rowsWhere("CrvCode", jet::Value(oldTestCode));
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), "Cannot import ANSI 87 test. ",
                ". Orvados Test Code: " + oldTestCode + ". Orvalis Test Code: " + std::to_string(tstCode));
    return;
  }
  // Without an old row there is nothing to add, so this returns before the Added line is logged.
  if (tests.empty()) return;
  writeOrvadosImportLog("Added - ANSI 87 Test: Aid Code: " + std::to_string(cliAidCode));
  const std::string whose = oldAidTestPlace(oldAidCode, oldTestCode);
  for (const jet::Row* test : tests) {
    // Steps that fail inside one test are passed over, the test going on;
    // what they left behind is said once the test is done.
    PendingError passedOver;
    reportUnreadableValues(*table, *test, whose);
    std::vector<jet::Field> hit{{"TstCode", tstCode}};
    copyNumber(hit, *test, "aidType", "HitAidType", anySign);
    copyNumber(hit, *test, "Attack", "HitAttack", notNegative, 100.0);
    copyNumber(hit, *test, "Release", "HitRelease", positive, 100.0);
    copyNumber(hit, *test, "battype", "HitbattType", notNegative, 1.0, 9.0);
    copyNumber(hit, *test, "Battery", "HitbattSize", notNegative);
    copyNumber(hit, *test, "EqInput", "HitEqINs", notNegative);
    // The old number is divided by 100, so 6500 is stored as 65; a negative or non-numeric one
    // leaves HitfogSrc out of the row.
    if (const auto v = numericOf(oldValue(*test, "FOGSrc")); v && *v >= 0)
      hit.push_back({"HitfogSrc", numberValue(*v / 100.0)});
    copyNumber(hit, *test, "IOFreq", "HitIOFr", notNegative);
    // Stays 0 when the row is refused, which skips the parameters below but not the curves.
    std::int64_t hitCode = 0;
    try {
      hitCode = addRow(office, "HitTest", hit, &passedOver);
    } catch (const std::exception& e) {
      reportError(importErrorOf(e), {}, ". The ANSI 87 test parameters are not imported. Orvados Test Code: " +
                                          oldTestCode + ". Orvalis Test Code: " + std::to_string(tstCode));
    }
    if (hitCode > 0) {
      std::vector<jet::Field> parameters{{"HitCode", hitCode}, {"HTestType", 4}};
      for (const auto& [oldName, newName] :
           {std::pair{"avgfreq1", "HAvf1"}, std::pair{"avgfreq2", "HAvf2"}, std::pair{"avgfreq3", "HAvf3"},
            std::pair{"dstfreq1", "HDst1"}, std::pair{"dstfreq2", "HDst2"}, std::pair{"dstfreq3", "HDst3"},
            std::pair{"coil", "HCoilSn"}, std::pair{"AvgSSpl", "HAvSpl"}, std::pair{"AvgFog", "HAvFog"},
            std::pair{"RefTestGn", "HRefGain"}, std::pair{"respLim", "HRsLim"}, std::pair{"F1", "HF1"},
            std::pair{"F2", "HF2"}, std::pair{"Thd1", "HThd1"}, std::pair{"Thd2", "HThd2"},
            std::pair{"Thd3", "HThd3"}})
        copyNumber(parameters, *test, oldName, newName, notNegative);
      // Attack and Release go into this row as well as into HitTest, under the same rules in both
      // places; a change to one belongs in the other.
      copyNumber(parameters, *test, "Attack", "HAttack4", notNegative, 100.0);
      copyNumber(parameters, *test, "Release", "HRelease4", positive, 100.0);
      // These three are fixed values; the old row is not read for them.
      parameters.push_back({"HSrc1", 70});
      parameters.push_back({"HSrc2", 70});
      parameters.push_back({"HSrc3", 60});
      attempt(passedOver, [&] { addRow(office, "HitPm1", parameters, &passedOver); });
    }
    // A missing or damaged curve table is reported at once, not passed over.
    const std::vector<const jet::Row*> curves = curveRowsOf(old, "AnsiCrv", oldTestCode, whose);
    // This curve is built from the Ansi row itself, so it is written even when AnsiCrv has no rows
    // for the test.
    writeInputOutputCurve(office, *test, 22, tstCode, 80);
    for (const jet::Row* curve : curves)
      convertOldCurve(office, *curve, tstCode, oldCurveTypeCode(oldText(*curve, "crvType")), kAnsi87Rules,
                      &passedOver);
    passedOver.reportAndClear();
  }
}

}  // namespace orvalis::import
