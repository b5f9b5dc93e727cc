#include "coupler/ansi87/Ansi87Store.h"

#include <exception>
#include <functional>
#include <limits>

#include "coupler/ansi87/CouplerWindowState.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Transaction.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuState.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/StoredCurveInfo.h"
#include "coupler/StoredCurveRows.h"
#include "coupler/TestGrids.h"
#include "shell/graph/CurveGraph.h"

namespace orvalis::ansi87 {
namespace {

constexpr int kGraphCurveSlots = 5;  // the curve grids and check boxes hold five curves

// A parameter as a column value: its number when it is one, otherwise null.
jet::Value numberOrNull(const jet::Value& v) {
  if (v.isInteger() || v.isReal()) return v;
  if (v.isText()) {
    if (auto n = parseNumber(v.asText())) return *n;
  }
  return {};
}

jet::Value param(const TestParamTable& params, int n) {
  return n <= params.size() ? numberOrNull(params.entry(n)) : jet::Value();
}

// A value as a 16-bit whole number (halves to even); null when it is none or too large.
jet::Value int16OrNull(const jet::Value& v) {
  const jet::Value n = numberOrNull(v);
  if (n.isNull()) return {};
  const double r = roundToEvenWhole(n.asReal());
  if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max()) return {};
  return static_cast<int>(r);
}

std::string errorLine(const std::string& prefix, const std::exception& e) {
  const ErrorInfo info = ErrorInfo::from(e);
  return prefix + info.description + ". " + std::to_string(info.number);
}

bool isNoValue(const jet::Value& v) { return v.isNull() || v.asReal() == -32768.0; }

}  // namespace

std::string stored(const jet::Value& v) {
  if (v.isNull()) return {};
  if (v.isText()) return v.asText();
  return numberText(v.asReal());
}

std::int64_t insertHitTestRow(jet::Connection& db, std::int64_t tstCode, const TestParamTable& params) {
  return db.insert("HitTest", {{"TstCode", tstCode},
                               {"HitMaxFrVal", param(params, 25)},
                               {"HitMaxDbVal", param(params, 26)},
                               {"HitAttack", param(params, 22)},
                               {"HitRelease", param(params, 23)},
                               {"HitAidType", param(params, 12)},
                               {"HitfogSrc", param(params, 13)},
                               {"HitEqINs", param(params, 21)},
                               {"HitbattType", int16OrNull(param(params, 20))},
                               {"HitBattDrain", param(params, 19)}});
}

std::vector<jet::Field> hitPm1Fields(std::int64_t hitCode, std::int32_t testState, const TestParamTable& params,
                                     int firstSourceSlot) {
  return {{"HitCode", hitCode},
          {"HTestType", static_cast<int>(testState)},
          {"HRefGain", param(params, 15)},
          {"HCrvGain", param(params, 27)},
          {"HRsLim", param(params, 17)},
          {"HCoilSn", param(params, 14)},
          {"HAvSpl", param(params, 16)},
          {"HAvFog", param(params, 18)},
          {"HAvf1", param(params, 5)},
          {"HAvf2", param(params, 8)},
          {"HAvf3", param(params, 11)},
          {"HThd1", param(params, 3)},
          {"HThd2", param(params, 6)},
          {"HThd3", param(params, 9)},
          {"HDst1", param(params, 4)},
          {"HDst2", param(params, 7)},
          {"HDst3", param(params, 10)},
          {"HSrc1", int16OrNull(param(params, firstSourceSlot))},
          {"HSrc2", int16OrNull(param(params, firstSourceSlot + 1))},
          {"HSrc3", int16OrNull(param(params, firstSourceSlot + 2))},
          {"HF1", param(params, 1)},
          {"HF2", param(params, 2)}};
}

void writeAnsi87Parameters(jet::Connection& db, std::int64_t tstCode, std::int32_t testState,
                           const TestParamTable& params) {
  const std::int64_t hitCode = insertHitTestRow(db, tstCode, params);
  db.insert("HitPm1", hitPm1Fields(hitCode, testState, params, 28));
}

NewTestRow startNewTestRow(std::int32_t testState) {
  CouplerWindows& cw = couplerWindows();
  // The new test's row is dated now, as the window shows it from here on.
  const LocalDateTime now = programClock().now();
  const std::string& dateFormat = shellState().generalDateFormat;
  const std::string& timeFormat = shellTables().generalTimeFormat;
  cw.testWindow.boxes["HDate"] = formatDateTime(now, dateFormat.empty() ? kDefaultDateFormat : std::string_view(dateFormat));
  cw.testWindow.boxes["HTime"] = formatDateTime(now, timeFormat.empty() ? kDefaultTimeFormat : std::string_view(timeFormat));
  NewTestRow row;
  row.cliCode = cw.clientCode;
  row.cliAidCode = cw.aidCode;
  row.testType = testState;
  row.date = isoDateText(now);
  row.time = isoTimeText(now);
  row.perCode = cw.perCode;
  row.insCode = cw.insCode;
  row.comment = cw.testWindow.boxes["HComment"];
  return row;
}

jet::Value slotNumber(const TestParamTable& params, int slot) { return param(params, slot); }
jet::Value slotInt16(const TestParamTable& params, int slot) { return int16OrNull(param(params, slot)); }

// ---- saving ---------------------------------------------------------------------------

bool SaveAnsi87Test_1() {
  CouplerWindows& cw = couplerWindows();
  CouplerTestState& state = couplerTestState();
  try {
    HourglassScope busy;
    // Stored as the kind window I shows, which the program-wide kind may have left.
    const std::int32_t kind = cw.shownKind != 0 ? cw.shownKind : state.testState;
    const NewTestRow row = startNewTestRow(kind);
    auto db = db::currentDatabase();
    const TestParamTable params = state.tables.testParamTable;
    // Only an AGC aid has an input/output curve; a linear or adaptive test
    // stores none, so its reopening shows no empty curve.
    const jet::Value aidType = param(params, 12);
    const bool agcAid = !aidType.isNull() && aidType.asReal() == 1.0;
    const std::int64_t tst = saveNewCouplerTest(
        *db, row, ansi87CurveSaver(), state.tables, {1, 2},
        {agcAid ? &cw.dataWindow.grid3 : nullptr, &cw.dataWindow.grid4, &cw.dataWindow.grid6},
        [&](jet::Connection& c, std::int64_t code) { writeAnsi87Parameters(c, code, kind, params); });
    navigator::testMenuState().currentTestCode = tst;
    cw.storedTestCode = tst;
    cw.testSavedFlag = true;
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("SaveAnsi87Test_1_Error: ", e));
    return false;
  }
}

bool saveStoredTestComment(const std::string& errorPrefix) {
  CouplerWindows& cw = couplerWindows();
  try {
    const std::string comment = cw.testWindow.boxes["HComment"];
    if (cw.storedTestCode && !comment.empty()) {
      auto db = db::currentDatabase();
      db->update("Test", {{"TstComment", comment}}, "TstCode", *cw.storedTestCode);
    }
    cw.testSavedFlag = true;
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine(errorPrefix, e));
    return false;
  }
}

bool SaveAnsi87Test_2() { return saveStoredTestComment("SaveAnsi87Test_2_Error: "); }

bool runCouplerSave(const std::function<bool()>& saveNew, const std::function<bool()>& saveStored) {
  CouplerTestState& state = couplerTestState();
  HourglassScope busy;
  // A new test nothing was captured for (or whose capture got nothing) has
  // nothing to store; the operator is told, as the window's other saves do.
  if (state.newTestFlag && !state.testCapturedFlag) {
    messageBox(kNoTestToSaveText, BoxButtons::OK | BoxIcon::Information);
    return false;
  }
  const bool saved = state.newTestFlag ? saveNew() : saveStored();
  if (!saved) return false;  // the window keeps its unsaved test and may save again
  state.newTestFlag = false;
  state.testCapturedFlag = false;
  navigator::postSaveOutlineRefresh(couplerWindows().aidCode);
  return true;
}

bool SaveAnsi87Test() { return runCouplerSave(SaveAnsi87Test_1, SaveAnsi87Test_2); }

// ---- opening ------------------------------------------------------------------------

TestOwners readTestOwners(jet::Connection& db, std::int64_t testCode, const std::string& clientPrefix,
                          const std::string& aidPrefix) {
  TestOwners owners{{}, clientPrefix, aidPrefix};
  const auto rows = db.query(
      "SELECT Client.CliName, Client.CliLastName, Client.CliBirthDate, HearingAid.AidModel, HearingAid.AidType, "
      "CliAid.AidSerialNo FROM Test JOIN CliAid ON CliAid.CliAidCode = Test.CliAidCode "
      "JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode LEFT JOIN Client ON Client.CliCode = CliAid.CliCode "
      "WHERE Test.TstCode = ?",
      {testCode});
  if (rows.empty()) return owners;
  const jet::Row& o = rows.front();
  auto take = [&](const char* column, std::string& panel, const char* label, bool isDate) {
    const jet::Value v = o[column];
    if (v.isNull()) return;
    const std::string shown = isDate ? navigator::outlineDateText(v) : v.asText();
    owners.shown[column] = shown;
    panel += label + shown;
  };
  take("CliName", owners.clientText, " ", false);
  take("CliLastName", owners.clientText, " ", false);
  take("CliBirthDate", owners.clientText, " Birthdate: ", true);
  take("AidModel", owners.aidText, " Model: ", false);
  take("AidType", owners.aidText, " Type: ", false);
  take("AidSerialNo", owners.aidText, " Serial#: ", false);
  return owners;
}

void showTestOwners(jet::Connection& db, std::int64_t testCode, const std::string& clientPrefix,
                    const std::string& aidPrefix) {
  CouplerWindows& cw = couplerWindows();
  const TestOwners owners = readTestOwners(db, testCode, clientPrefix, aidPrefix);
  // Window I has no birth-date or type box; the panels still show both.
  for (const auto& [column, box] : {std::pair{"CliName", "HName"}, std::pair{"CliLastName", "HLName"},
                                    std::pair{"AidModel", "HModel"}, std::pair{"AidSerialNo", "Hserial"}})
    if (const auto it = owners.shown.find(column); it != owners.shown.end()) cw.testWindow.boxes[box] = it->second;
  cw.status1 = owners.clientText;
  cw.status2 = owners.aidText;
}

StoredTestRow readStoredTestRow(const jet::Row& test) {
  auto code = [&](const char* column) {
    return test[column].isNull() ? std::nullopt : std::optional<std::int64_t>(test[column].asInteger());
  };
  return {code("PerCode"),
          code("InsCode"),
          code("CliCode"),
          code("CliAidCode"),
          navigator::outlineDateText(test["TstDate"]),
          navigator::outlineTimeText(test["TstTime"]),
          test["TstComment"].asText()};
}

void showStoredTestRow(std::int64_t testCode, const jet::Row& test) {
  CouplerWindows& cw = couplerWindows();
  CouplerTestWindowModel& w = cw.testWindow;
  StoredTestRow row = readStoredTestRow(test);
  cw.storedTestCode = testCode;
  cw.perCode = row.perCode;
  cw.insCode = row.insCode;
  cw.clientCode = row.clientCode;
  cw.aidCode = row.aidCode;
  w.boxes["HDate"] = std::move(row.date);
  w.boxes["HTime"] = std::move(row.time);
  if (!row.comment.empty()) w.boxes["HComment"] = std::move(row.comment);
}

bool OPENAnsi87(std::int64_t testCode) {
  CouplerWindows& cw = couplerWindows();
  CouplerTestState& state = couplerTestState();
  CouplerTestWindowModel& w = cw.testWindow;
  TestDataWindowModel& d = cw.dataWindow;
  try {
    auto db = db::currentDatabase();
    const auto tests = db->query("SELECT * FROM Test WHERE TstDel = 0 AND TstCode = ?", {testCode});
    if (tests.empty()) {
      clearMousePointers();
      messageBox("OPENAnsi87_Error: . 0", BoxIcon::Exclamation, "Loading failure");
      return false;
    }
    const jet::Row& test = tests.front();
    showStoredTestRow(testCode, test);

    const std::int64_t kind = test["TstTypeNo"].asInteger(0);
    if (kind == testStateAnsi87) {
      w.boxes["HTType"] = "ANSI S3.22 - 87";
      state.testState = cw.shownKind = testStateAnsi87;
      w.caption = d.caption = "Orvalis - ANSI S3.22 - 87 Test";
      w.label2[4] = " ANSI 87 Test Curves";
    } else if (kind == testStateAcic) {
      w.boxes["HTType"] = "ACIC Sequence";
      state.testState = cw.shownKind = testStateAcic;
      w.caption = d.caption = "Orvalis - ACIC Sequence Test";
      w.label2[4] = " ACIC Test Curves";
    } else {
      w.boxes["HTType"] = "Unknown";
    }

    // Client and hearing aid.
    showTestOwners(*db, testCode, "Client: ", "Hearing Aid: ");

    // Hearing-aid test row and its parameters.
    const auto hits = db->query("SELECT * FROM HitTest WHERE TstCode = ? ORDER BY HitCode", {testCode});
    if (!hits.empty()) {
      const jet::Row& h = hits.front();
      if (!h["HitMaxDbVal"].isNull() && !h["HitMaxFrVal"].isNull())
        w.boxes["HMSspl"] = stored(h["HitMaxDbVal"]) + " dB. At " + stored(h["HitMaxFrVal"]) + " Hz. Frequency";
      if (!isNoValue(h["HitAttack"])) w.boxes["hAttack"] = stored(h["HitAttack"]) + " ms.";
      if (!isNoValue(h["HitRelease"])) w.boxes["hRelease"] = stored(h["HitRelease"]) + " ms.";
      if (!isNoValue(h["HitEqINs"])) w.boxes["HEin"] = stored(h["HitEqINs"]) + " dB.";
      if (!isNoValue(h["HitfogSrc"])) w.boxes["HFogsrc"] = stored(h["HitfogSrc"]) + " dB.";
      // A missing or out-of-range battery code shows no value instead of stopping the opening.
      const jet::Value batt = int16OrNull(h["HitbattType"]);
      w.boxes["HBType"] = batt.isNull() ? std::string() : getBattTypeOV(static_cast<std::int16_t>(batt.asInteger()));
      w.boxes["HBdrain"] = stored(h["HitBattDrain"]) + " mA.";
      switch (h["HitAidType"].isNull() ? -1 : h["HitAidType"].asInteger()) {
        case 1: w.boxes["HAidType"] = "AGC Aid"; break;
        case 0: w.boxes["HAidType"] = "Linear"; break;
        case 2: w.boxes["HAidType"] = "Adaptive"; break;
        default: break;
      }
      const auto pms = db->query("SELECT * FROM HitPm1 WHERE HitCode = ?", {h["HitCode"].asInteger()});
      if (!pms.empty()) {
        const jet::Row& p = pms.front();
        w.boxes["HSpaFog"] = "At " + stored(h["HitfogSrc"]) + " dB. : " + stored(p["HRefGain"]) + " dB.";
        w.boxes["HRtg"] = stored(p["HRefGain"]) + " dB.";
        w.boxes["HRtgCrv"] = stored(p["HCrvGain"]) + " dB.";
        w.boxes["HRLim"] = stored(p["HRsLim"]) + " dBSPL.";
        w.boxes["HCoil"] = (p["HCoilSn"].asReal(0) == 0 || p["HCoilSn"].asReal() == -32768) ? std::string("OFF")
                                                                                              : stored(p["HCoilSn"]) + " dB";
        w.boxes["HHfa"] = stored(p["HAvSpl"]) + " dBSPL.";
        w.boxes["HHfa77"] = (p["HAvSpl"].isNull() ? std::string() : formatNumber(p["HAvSpl"].asReal() - 77, "##.##")) + " dB.";
        w.grid5.setTextMatrix(0, 0, stored(p["HAvf1"]));
        w.grid5.setTextMatrix(0, 1, stored(p["HAvf2"]));
        w.grid5.setTextMatrix(0, 2, stored(p["HAvf3"]));
        const bool hfa = p["HAvf1"].asReal(0) == 1000;
        w.label2[40] = hfa ? "HFA Freq." : "SPA Freq.";
        w.label2[52] = hfa ? "HFA SSPL90" : "SPA SSPL90";
        w.label2[39] = hfa ? "HFA FOG" : "SPA FOG";
        w.label2[9] = hfa ? "HFA SSPL90-77" : "SPA SSPL90-77";
        const char* cols[3][3] = {{"HThd1", "HThd2", "HThd3"}, {"HDst1", "HDst2", "HDst3"}, {"HSrc1", "HSrc2", "HSrc3"}};
        for (int c = 0; c < 3; ++c)
          for (int r = 0; r < 3; ++r) w.grid2.setTextMatrix(r + 1, c, stored(p[cols[c][r]]));
        // Held as wide numbers, so a limit at the top of the 16-bit range shows instead of overflowing.
        if (!p["HF1"].isNull() && p["HF1"].asInteger() != -32768)
          w.grid1.setTextMatrix(1, 0, " < " + std::to_string(p["HF1"].asInteger() + 1));
        if (!p["HF2"].isNull() && p["HF2"].asInteger() != -32768)
          w.grid1.setTextMatrix(1, 1, " > " + std::to_string(p["HF2"].asInteger() - 1));
      }
    }

    // Curves.
    const std::vector<StoredCurve> curves = readCouplerCurves(*db, testCode, std::int16_t{80});
    if (!curves.empty()) {
      int graphCurves = 0;
      for (const StoredCurve& c : curves)
        if (c.curType.value_or(0) != 80) ++graphCurves;
      CurveTables& tables = state.tables;
      const int n = static_cast<int>(curves.size());
      tables.curveInfoTable.redim(n);
      tables.redimCurves(n);
      d.grid4.clearAll();
      d.grid6.clearAll();
      d.grid3.clearAll();
      for (int c = 0; c < 10; ++c) {
        d.grid4.setTextMatrix(1, c, c % 2 == 0 ? "Freq.(Hz)" : " (dB)");
        d.grid6.setTextMatrix(1, c, c % 2 == 0 ? "Freq.(Hz)" : "(%)");
      }
      d.grid3.setTextMatrix(0, 0, "In(dBSPL)");
      d.grid3.setTextMatrix(0, 1, "Out (dBSPL)");
      int k = 0;
      for (const StoredCurve& curve : curves) {
        if (curve.curType.value_or(0) == 80) {
          if (curve.points.empty()) {
            ++k;  // keeps its number, as it always has
            continue;
          }
          d.grid3.setRows(11);
          int row = d.grid3.fixedRows();
          for (const CurvePoint& p : curve.points) {
            if (row > 10) break;
            if (p.frequency) d.grid3.setTextMatrix(row, 0, numberText(*p.frequency));
            if (p.level) d.grid3.setTextMatrix(row, 1, numberText(*p.level));
            ++row;
          }
          setupIOGraph(w.ioGraph, d.grid3);
          continue;
        }
        ++k;
        // More graph curves than the grids and boxes hold are left out, not a failure half-way.
        if (k > kGraphCurveSlots) break;
        if (curve.hitCurve) {
          loadHitCurveParams(tables.curveInfoTable, static_cast<std::int16_t>(k), *curve.hitCurve, *db, state.testState);
          const std::string src = "Src:" + tables.curveInfoTable.entry(k).field(17).text.value_or("");
          d.grid4.setTextMatrix(0, 2 * k - 1, src);
          d.grid6.setTextMatrix(0, 2 * k - 1, src);
        }
        if (curve.points.empty()) continue;
        const std::string label = tables.curveInfoTable.entry(k).field(15).text.value_or("");
        d.grid4.setTextMatrix(0, 2 * k - 2, label);
        d.grid6.setTextMatrix(0, 2 * k - 2, label);
        const int points = std::min<int>(static_cast<int>(curve.points.size()), curvePointSlots);
        if (d.grid4.rows() < d.grid4.fixedRows() + points) d.grid4.setRows(d.grid4.fixedRows() + points);
        CurvePoints& slot = tables.curveBuffer.at(static_cast<std::size_t>(k - 1));
        for (int p = 0; p < points; ++p) {
          const CurvePoint& pt = curve.points[static_cast<std::size_t>(p)];
          const int row = d.grid4.fixedRows() + p;
          if (pt.frequency) d.grid4.setTextMatrix(row, 2 * k - 2, numberText(*pt.frequency));
          if (pt.level) d.grid4.setTextMatrix(row, 2 * k - 1, numberText(*pt.level));
          slot[static_cast<std::size_t>(p)] = pt;
        }
        const int dist = static_cast<int>(curve.distortion.size());
        if (d.grid6.rows() < d.grid6.fixedRows() + dist) d.grid6.setRows(d.grid6.fixedRows() + dist);
        for (int q = 0; q < dist; ++q) {
          const CurvePoint& pt = curve.distortion[static_cast<std::size_t>(q)];
          const int row = d.grid6.fixedRows() + q;
          if (pt.frequency) d.grid6.setTextMatrix(row, 2 * k - 2, numberText(*pt.frequency));
          if (pt.level) d.grid6.setTextMatrix(row, 2 * k - 1, numberText(*pt.level));
        }
        CurveCheckBox& box = w.chkCurve[static_cast<std::size_t>(k - 1)];
        box.caption = label;
        box.ticked = true;
        box.visible = true;
      }
      (void)graphCurves;
    }

    // Finish: the curve list and the parameter grid.
    d.list2.clear();
    const CurveInfoTable& table = state.tables.curveInfoTable;
    for (int i = 1; i <= table.lastCurve(); ++i) d.list2.push_back({table.label(i), i});
    writeCurveParamGrid(1);
    // The graph opens on the curves opened, in the window and on its report.
    setAnsiGraphRange(state.tables, w);
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("OPENAnsi87_Error: ", e), BoxIcon::Exclamation, "Loading failure");
    return false;
  }
}

}  // namespace orvalis::ansi87
