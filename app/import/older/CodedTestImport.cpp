// The coupler tests with parameters, ANSI S3.22-1987 and IEC 118-7: each old
// test row into a HitTest row, its parameter row, an input/output curve and
// the test's stored curves. The two differ only in their tables, texts and
// columns, held here one kind each; a step that fails inside one test is
// passed over and said once that test is done, and the next test goes on.
#include "import/older/CodedTestImport.h"

#include "import/older/CurveImport.h"
#include "import/older/ImportSteps.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "jet/DbaseFolder.h"

namespace orvalis::import {

namespace {

// The import below has no branch on the kind; whatever differs between the two tests is read from
// here. A new field needs a value in both kAnsi87 and kIec, as a pointer left out of a designated
// initializer becomes null without an error.
struct CodedTestKind {
  const char* oldTable;
  const char* oldCurveTable;
  const char* parameterTable;
  const char* cannotImport;   // the box when the tables cannot be read
  const char* addedLog;       // the log line before the test's rows
  const char* testName;       // in "The <name> test parameters are not imported"
  // Applies to the HitTest row. copyAnsi87Parameters passes its own 100.0 for the same two old
  // columns, so both places must change together.
  double timeScale;           // the old attack and release times to the new unit
  // Decides which release times reach HitRelease. ANSI 87 passes the same positive that its
  // parameter row uses for HRelease4, so the two rows agree on when a release time is kept.
  bool (*releaseKept)(double);
  // Read by position and not by name: nine columns in a row from here, 22 to 30 for ANSI 87 and 12
  // to 20 for IEC.
  std::size_t ioFirstPosition;
  std::int16_t ioCurveKind;
  std::int16_t (*curveKind)(const std::string& oldKind);
  // A reference, so the rules must outlive the kind; both kinds refer to constants of
  // CurveImport.h, which last as long as the program.
  const OldCurveRules& curveRules;
  // Gets a list that already holds HitCode, so an implementation must append to it and never clear
  // it.
  void (*copyParameters)(std::vector<jet::Field>& parameters, const jet::Row& test);
};

void copyAnsi87Parameters(std::vector<jet::Field>& parameters, const jet::Row& test) {
  parameters.push_back({"HTestType", 4});
  // The columns here share one filter and no scale; one that needs another filter or a scale gets
  // its own call, as the two times below do.
  for (const auto& [oldName, newName] :
       {std::pair{"avgfreq1", "HAvf1"}, std::pair{"avgfreq2", "HAvf2"}, std::pair{"avgfreq3", "HAvf3"},
        std::pair{"dstfreq1", "HDst1"}, std::pair{"dstfreq2", "HDst2"}, std::pair{"dstfreq3", "HDst3"},
        std::pair{"coil", "HCoilSn"}, std::pair{"AvgSSpl", "HAvSpl"}, std::pair{"AvgFog", "HAvFog"},
        std::pair{"RefTestGn", "HRefGain"}, std::pair{"respLim", "HRsLim"}, std::pair{"F1", "HF1"},
        std::pair{"F2", "HF2"}, std::pair{"Thd1", "HThd1"}, std::pair{"Thd2", "HThd2"}, std::pair{"Thd3", "HThd3"}})
    copyNumber(parameters, test, oldName, newName, notNegative);
  copyNumber(parameters, test, "Attack", "HAttack4", notNegative, 100.0);
  copyNumber(parameters, test, "Release", "HRelease4", positive, 100.0);
  // Fixed values, not read from the old row: every ANSI 87 parameter row gets 70, 70 and 60.
  parameters.push_back({"HSrc1", 70});
  parameters.push_back({"HSrc2", 70});
  parameters.push_back({"HSrc3", 60});
}

// Attack and release are not among these columns; for IEC they go to the HitTest row alone.
void copyIecParameters(std::vector<jet::Field>& parameters, const jet::Row& test) {
  parameters.push_back({"HTestType", 7});
  copyNumber(parameters, test, "refFreq", "HRefFr", notNegative);
  copyNumber(parameters, test, "DistFreq", "HDstFr", notNegative);
  copyNumber(parameters, test, "TargRtg", "HTgrtg", notNegative);
  copyNumber(parameters, test, "MeasRtg", "HMsRtg", notNegative);
  copyNumber(parameters, test, "Distortion", "Hdst", notNegative);
}

const CodedTestKind kAnsi87{.oldTable = "Ansi",
                            .oldCurveTable = "AnsiCrv",
                            .parameterTable = "HitPm1",
                            .cannotImport = "Cannot import ANSI 87 test. ",
                            .addedLog = "Added - ANSI 87 Test: Aid Code: ",
                            .testName = "ANSI 87",
                            .timeScale = 100.0,
                            .releaseKept = positive,
                            .ioFirstPosition = 22,
                            .ioCurveKind = 80,
                            .curveKind = oldCurveTypeCode,
                            .curveRules = kAnsi87Rules,
                            .copyParameters = copyAnsi87Parameters};

const CodedTestKind kIec{.oldTable = "IEC",
                         .oldCurveTable = "IECCrv",
                         .parameterTable = "HitPm2",
                         .cannotImport = "Cannot Import IEC Test. ",
                         .addedLog = "Added - ANSI IEC Test: Aid Code: ",
                         .testName = "IEC",
                         .timeScale = 1.0,
                         .releaseKept = notNegative,
                         .ioFirstPosition = 12,
                         .ioCurveKind = 90,
                         .curveKind = oldIECCurveTypeCode,
                         .curveRules = kIecRules,
                         .copyParameters = copyIecParameters};

void importOldCodedTest(const CodedTestKind& kind, jet::DbaseFolder& old, jet::Connection& office,
                        std::int64_t cliAidCode, const std::string& oldAidCode, const std::string& oldTestCode,
                        std::int64_t tstCode) {
  yieldToWindow();
  std::vector<const jet::Row*> tests;
  std::shared_ptr<const jet::DbaseTable> table;
  try {
    // The results are not used. Both office tables are looked up before anything is written, so
    // that a failure here ends the import with the box and not midway through a test.
    office.tableInfo("HitTest");
    office.tableInfo(kind.parameterTable);
    table = old.table(kind.oldTable);
    tests = table->rowsWhere("CrvCode", jet::Value(oldTestCode));
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), kind.cannotImport,
                ". Orvados Test Code: " + oldTestCode + ". Orvalis Test Code: " + std::to_string(tstCode));
    return;
  }
  // No row under this code is no error: nothing is logged or written.
  if (tests.empty()) return;
  writeOrvadosImportLog(kind.addedLog + std::to_string(cliAidCode));
  const std::string whose = oldAidTestPlace(oldAidCode, oldTestCode);
  for (const jet::Row* test : tests) {
    // One per test row, so a failure in one test is reported with that test and cannot show up
    // under the next.
    PendingError passedOver;
    reportUnreadableValues(*table, *test, whose);
    std::vector<jet::Field> hit{{"TstCode", tstCode}};
    copyNumber(hit, *test, "aidType", "HitAidType", anySign);
    copyNumber(hit, *test, "Attack", "HitAttack", notNegative, kind.timeScale);
    copyNumber(hit, *test, "Release", "HitRelease", kind.releaseKept, kind.timeScale);
    copyNumber(hit, *test, "battype", "HitbattType", notNegative, 1.0, 9.0);
    copyNumber(hit, *test, "Battery", "HitbattSize", notNegative);
    copyNumber(hit, *test, "EqInput", "HitEqINs", notNegative);
    // Divided by 100 here instead of going through copyNumber: 6000 becomes 60. A negative or
    // non-numeric value leaves HitfogSrc out of the row.
    if (const auto v = numericOf(oldValue(*test, "FOGSrc")); v && *v >= 0)
      hit.push_back({"HitfogSrc", numberValue(*v / 100.0)});
    copyNumber(hit, *test, "IOFreq", "HitIOFr", notNegative);
    std::int64_t hitCode = 0;
    try {
      hitCode = addRow(office, "HitTest", hit, &passedOver);
    } catch (const std::exception& e) {
      // No key: the parameters must not attach to another test's row.
      reportError(importErrorOf(e), {},
                  std::string(". The ") + kind.testName + " test parameters are not imported. Orvados Test Code: " +
                      oldTestCode + ". Orvalis Test Code: " + std::to_string(tstCode));
    }
    // Only the parameters depend on the HitTest key. The curves below hang on tstCode, so they are
    // still tried when this test's HitTest row failed.
    if (hitCode > 0) {
      std::vector<jet::Field> parameters{{"HitCode", hitCode}};
      kind.copyParameters(parameters, *test);
      attempt(passedOver, [&] { addRow(office, kind.parameterTable, parameters, &passedOver); });
    }
    // A missing or damaged curve table is reported at once, not passed over.
    const std::vector<const jet::Row*> curves = curveRowsOf(old, kind.oldCurveTable, oldTestCode, whose);
    // Its nine levels sit in the test row itself, so it is tried even when curves is empty.
    writeInputOutputCurve(office, *test, kind.ioFirstPosition, tstCode, kind.ioCurveKind);
    for (const jet::Row* curve : curves)
      convertOldCurve(office, *curve, tstCode, kind.curveKind(oldText(*curve, "crvType")), kind.curveRules,
                      &passedOver);
    passedOver.reportAndClear();
  }
}

}  // namespace

void importOldAnsi87Test(jet::DbaseFolder& old, jet::Connection& office, std::int64_t cliAidCode,
                         const std::string& oldAidCode, const std::string& oldTestCode, std::int64_t tstCode) {
  importOldCodedTest(kAnsi87, old, office, cliAidCode, oldAidCode, oldTestCode, tstCode);
}

void importOldIECTest(jet::DbaseFolder& old, jet::Connection& office, std::int64_t cliAidCode,
                      const std::string& oldAidCode, const std::string& oldTestCode, std::int64_t tstCode) {
  importOldCodedTest(kIec, old, office, cliAidCode, oldAidCode, oldTestCode, tstCode);
}

}  // namespace orvalis::import
