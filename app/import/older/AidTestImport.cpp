/*
 * Brings the coupler and real-ear tests of one old hearing aid over as Test rows, and hands each
 * new row's key to the importer that reads the rest of that kind. The old type decides both
 * whether a row is taken and which importer gets it, and the same decision picks the tests that
 * are logged when the aid itself could not be imported. A test is stored and filled first and only
 * then compared with what the office held before; one that was there already has its count taken
 * back.
 */
#include "import/older/AidTestImport.h"

#include "import/older/CodedTestImport.h"
#include "import/older/CurveImport.h"
#include "import/older/ImportSteps.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "jet/DbaseFolder.h"

namespace orvalis::import {

std::optional<OldTestKind> oldTestKind(const jet::Value& testType) {
  using I = OldTestKind::Importer;
  // Stays -1 for a null or any other sort of value, which the switch below sends to its default.
  int number = -1;
  if (testType.isInteger() || testType.isReal()) {
    number = static_cast<int>(testType.asReal());
    // The cast cuts off the fraction, so 3.5 becomes 3, no longer equals the column's value and is
    // no known type, while 3.0 passes as 3.
    if (number != testType.asReal()) return std::nullopt;
  } else if (testType.isText()) {
    std::string text = testType.asText();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    // A text must be exactly two digits once its blanks are gone, so stoi cannot throw: "05" gives
    // 5, while "5" and "105" are refused.
    if (text.size() != 2 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        !std::isdigit(static_cast<unsigned char>(text[1])))
      return std::nullopt;
    number = std::stoi(text);
  }
  switch (number) {
    case 10:
    case 1: return OldTestKind{3, "Multi/Single Curve coupler Test", false, I::Curve};
    case 3: return OldTestKind{10, "PROBE - Real Ear Test", true, I::Curve};
    case 5: return OldTestKind{2, "Target Curve", true, I::Curve};
    case 6: return OldTestKind{4, "ANSI 87 Test", true, I::Ansi87};
    case 7: return OldTestKind{7, "IEC Test", true, I::Iec};
    default: return std::nullopt;
  }
}

void importOldAidTests(jet::DbaseFolder& old, jet::Connection& office, std::int64_t cliAidCode,
                       const std::string& oldAidCode) {
  auto& state = orvadosImport();
  yieldToWindow();
  std::vector<const jet::Row*> tests;
  std::shared_ptr<const jet::DbaseTable> table;
  try {
    office.tableInfo("Test");
    table = old.table("Test");
    tests = table->rowsWhere("ACode", jet::Value(oldAidCode), "CrvCode");
  } catch (const jet::DbaseError& e) {
    if (e.number() != jet::kDbaseObjectNotFound) reportError(importErrorOf(e));
    return;  // no Test table: the aid has no tests to import
  } catch (const std::exception& e) {
    reportError(importErrorOf(e));
    return;
  }
  PendingError pending;
  for (const jet::Row* test : tests) {
    if (state.importCancelFlag != 0) break;
    if (pending.reportAndClear()) continue;
    const auto kind = oldTestKind(oldValue(*test, "TestType"));
    if (!kind) continue;
    const std::string oldTestCode = oldText(*test, "CrvCode");
    // Taken before the first log line of this test, so that passedOverAsStoredBefore gets the
    // point where the test's lines begin.
    const HeldLogMark mark = markHeldImportLog();
    reportUnreadableValues(*table, *test, oldAidTestPlace(oldAidCode, oldTestCode));
    ++state.impAidTestCount;
    showImportProgress(std::string("Importing New Hearing Aid Test: ") + kind->kindText);
    std::int64_t tstCode = 0;
    try {
      std::vector<jet::Field> fields;
      fields.push_back({"TstDate", storedOldDate(*table, *test, "date", oldAidTestPlace(oldAidCode, oldTestCode))});
      fields.push_back({"CliAidCode", cliAidCode});
      fields.push_back({"TstTypeNo", kind->tstTypeNo});
      if (kind->withComment) fields.push_back({"TstComment", kOldTestComment});
      fields.push_back({"TstDel", false});
      tstCode = addRow(office, "Test", fields, &pending);
    } catch (const std::exception& e) {
      // Without its own key the test's rows would attach to another test.
      reportError(importErrorOf(e), {}, ". The hearing aid test is not imported. Orvados Aid Code: " + oldAidCode +
                                          ". Orvados Test Code: " + oldTestCode);
      continue;
    }
    // The importers find the old rows by this code, so an empty one names no curves; the Test row
    // already written stays.
    if (oldTestCode.empty()) {
      reportErrorEntry("The hearing aid test has no test code; its curves are not imported. Orvados Aid Code: " +
                       oldAidCode + ". Orvalis Test Code: " + std::to_string(tstCode));
    } else {
      switch (kind->importer) {
        case OldTestKind::Importer::Curve:
          importOldCurveTest(old, office, cliAidCode, oldAidCode, oldTestCode, tstCode);
          break;
        case OldTestKind::Importer::Ansi87:
          importOldAnsi87Test(old, office, cliAidCode, oldAidCode, oldTestCode, tstCode);
          break;
        case OldTestKind::Importer::Iec:
          importOldIECTest(old, office, cliAidCode, oldAidCode, oldTestCode, tstCode);
          break;
      }
    }
    // Comes after the importer, so that the new test is judged with its curves in place and not as
    // a bare Test row.
    if (passedOverAsStoredBefore(office, tstCode, mark,
                                 std::string("Hearing Aid Test (") + kind->kindText + "): " +
                                     oldAidTestPlace(oldAidCode, oldTestCode))) {
      --state.impAidTestCount;
      pending.clear();  // what its copy left pending went with it
    }
  }
  pending.reportAndClear();  // the last test's failure is said too
}

void logAidTestsNotImported(jet::DbaseFolder& old, const std::string& oldAidCode) {
  try {
    for (const jet::Row* test : old.rowsWhere("Test", "ACode", jet::Value(oldAidCode), "CrvCode")) {
      // A row of another type would not have come over with its aid either, so it is not listed.
      if (!oldTestKind(oldValue(*test, "TestType"))) continue;
      writeOrvadosImportLog("Not imported - Hearing Aid Test: Orvados Aid Code: " + oldAidCode +
                            ". Orvados Test Code: " + oldText(*test, "CrvCode") +
                            ". (Its hearing aid could not be imported.)");
    }
  } catch (const std::exception&) {
    // The tests' table is reported where it is read for importing.
  }
}

}  // namespace orvalis::import
