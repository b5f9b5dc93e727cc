/*
 * Copies the IEC results of one old hearing aid test into the office. The rows are found in the
 * old IEC table by test code, and each gives a HitTest row, a HitPm2 row keyed to it, and curves
 * from both the row itself and the IECCrv table. The HitTest row and the curves hang on tstCode,
 * which the caller must already have. Failures are reported here or carried in one pending error,
 * which is said at the latest after the last row.
 */
#include "import/older/CodedTestImport.h"
#include "import/older/CurveImport.h"
#include "import/older/ImportSteps.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "jet/DbaseFolder.h"

namespace orvalis::import {

void importOldIECTest(jet::DbaseFolder& old, jet::Connection& office, std::int64_t cliAidCode,
                      const std::string& oldAidCode, const std::string& oldTestCode, std::int64_t tstCode) {
  yieldToWindow();
  std::vector<const jet::Row*> tests;
  // Held outside the try because the row pointers in tests come from this table and are used until
  // the loop ends.
  std::shared_ptr<const jet::DbaseTable> table;
  try {
    // The results are dropped: a failure on either office table ends the work here, before
    // anything is logged or written.
    office.tableInfo("HitTest");
    office.tableInfo("HitPm2");
    table = old.table("IEC");
    tests = table->rowsWhere("CrvCode", jet::Value(oldTestCode));
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), "Cannot Import IEC Test. ",
                ". Orvados Test Code: " + oldTestCode + ". Orvalis Test Code: " + std::to_string(tstCode));
    return;
  }
  if (tests.empty()) return;
  writeOrvadosImportLog("Added - ANSI IEC Test: Aid Code: " + std::to_string(cliAidCode));
  PendingError pending;
  const std::string whose = oldAidTestPlace(oldAidCode, oldTestCode);
  for (const jet::Row* test : tests) {
    if (pending.reportAndClear()) continue;
    reportUnreadableValues(*table, *test, whose);
    std::vector<jet::Field> hit{{"TstCode", tstCode}};
    copyNumber(hit, *test, "aidType", "HitAidType", anySign);
    copyNumber(hit, *test, "Attack", "HitAttack", notNegative);
    copyNumber(hit, *test, "Release", "HitRelease", notNegative);
    copyNumber(hit, *test, "battype", "HitbattType", notNegative, 1.0, 9.0);
    copyNumber(hit, *test, "Battery", "HitbattSize", notNegative);
    copyNumber(hit, *test, "EqInput", "HitEqINs", notNegative);
    // Stored as a hundredth of the old number, so 250 becomes 2.5; a value that is negative or not
    // numeric leaves HitfogSrc out of the row.
    if (const auto v = numericOf(oldValue(*test, "FOGSrc")); v && *v >= 0)
      hit.push_back({"HitfogSrc", numberValue(*v / 100.0)});
    copyNumber(hit, *test, "IOFreq", "HitIOFr", notNegative);
    std::int64_t hitCode = 0;
    try {
      hitCode = addRow(office, "HitTest", hit, &pending);
    } catch (const std::exception& e) {
      // No key: the parameters must not attach to another test's row.
      reportError(importErrorOf(e), {}, ". The IEC test parameters are not imported. Orvados Test Code: " + oldTestCode +
                                          ". Orvalis Test Code: " + std::to_string(tstCode));
    }
    // Still 0 when the HitTest row failed, which skips only the parameters: the curves below need
    // tstCode alone and are still written.
    if (hitCode > 0) {
      std::vector<jet::Field> parameters{{"HitCode", hitCode}, {"HTestType", 7}};
      copyNumber(parameters, *test, "refFreq", "HRefFr", notNegative);
      copyNumber(parameters, *test, "DistFreq", "HDstFr", notNegative);
      copyNumber(parameters, *test, "TargRtg", "HTgrtg", notNegative);
      copyNumber(parameters, *test, "MeasRtg", "HMsRtg", notNegative);
      copyNumber(parameters, *test, "Distortion", "Hdst", notNegative);
      attempt(pending, [&] { addRow(office, "HitPm2", parameters, &pending); });
    }
    // A missing or damaged curve table is reported at once: left pending,
    // it would surface only at a next IEC row, and a one-row test would
    // lose its curves in silence.
    const std::vector<const jet::Row*> curves = curveRowsOf(old, "IECCrv", oldTestCode, whose);
    writeInputOutputCurve(office, *test, 12, tstCode, 90);
    for (const jet::Row* curve : curves)
      convertOldCurve(office, *curve, tstCode, oldIECCurveTypeCode(oldText(*curve, "crvType")), kIecRules, &pending);
  }
  pending.reportAndClear();  // the last test's failure is said too
}

}  // namespace orvalis::import
