#include "coupler/iecjis/IecJisStore.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "coupler/CurveHeaderDecoder.h"
#include "coupler/StoredCurveInfo.h"
#include "coupler/StoredCurveRows.h"
#include "coupler/TestGrids.h"
#include "coupler/ansi87/Ansi87Store.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"
#include "shell/helpers/NumberedError.h"
#include "testmenu/TestMenuState.h"
#include "shell/graph/CurveGraph.h"

namespace orvalis::iecjis {
namespace {

using ansi87::CouplerWindows;
using ansi87::couplerWindows;
using ansi87::slotNumber;
using ansi87::stored;

constexpr std::int64_t ioCurveType = 90;
constexpr int maxGraphCurves = 5;  // five curve boxes, ten grid columns

std::string errorLine(const std::string& prefix, const std::exception& e) {
  const ErrorInfo info = ErrorInfo::from(e);
  return prefix + info.description + ". " + std::to_string(info.number);
}

// A stored value that stands for a measurement: not null and not -32768.
bool measured(const jet::Value& v) {
  if (v.isNull()) return false;
  if (v.isText() && !parseNumber(v.asText())) return false;
  return v.asReal() != -32768.0;
}

std::string int16Text(const jet::Value& v) {
  return std::to_string(static_cast<std::int16_t>(roundToEvenWhole(v.asReal())));
}

// The input/output grid holds a test's input/output curve when any output cell holds a number.
bool ioGridHasOutput(const GridModel& grid) {
  for (int row = grid.fixedRows(); row < grid.rows(); ++row)
    if (parseNumber(grid.textMatrix(row, 1))) return true;
  return false;
}

void writeIecJisParameters(jet::Connection& db, std::int64_t tstCode, std::int32_t kind, const TestParamTable& params) {
  const std::int64_t hitCode = ansi87::insertHitTestRow(db, tstCode, params);
  insertHitPm2Row(db, hitCode, kind, params);
}

}  // namespace

void insertHitPm2Row(jet::Connection& db, std::int64_t hitCode, std::int32_t testState, const TestParamTable& params) {
  std::vector<jet::Field> fields{{"HitCode", hitCode},
                                 {"HTestType", static_cast<int>(testState)},
                                 {"HRefFr", slotNumber(params, 16)},
                                 {"HRtgCalc", slotNumber(params, 14)},
                                 {"HRtgCalc2", slotNumber(params, 27)},
                                 {"HTgrtg", slotNumber(params, 15)},
                                 {"HMsRtg", slotNumber(params, 18)},
                                 {"HTHD500", slotNumber(params, 3)},
                                 {"HThd800", slotNumber(params, 6)},
                                 {"HThd1600", slotNumber(params, 9)},
                                 {"Hdst", slotNumber(params, 4)}};
  if (testState == testStateJis) {
    fields.push_back({"HF1", slotNumber(params, 1)});
    fields.push_back({"HF2", slotNumber(params, 2)});
    fields.push_back({"HRsLim", slotNumber(params, 17)});
  } else {
    fields.push_back({"HDstFr", slotNumber(params, 17)});
  }
  db.insert("HitPm2", fields);
}

bool SaveIECTest_1() {
  CouplerWindows& cw = couplerWindows();
  CouplerTestState& state = couplerTestState();
  try {
    HourglassScope busy;
    // A test belongs to the hearing aid its window was opened for; without
    // one nothing is written.
    if (!cw.aidCode) throw std::runtime_error("No hearing aid is chosen for this test");
    const std::int32_t kind = cw.shownKind;
    const NewTestRow row = ansi87::startNewTestRow(kind);
    const TestParamTable params = state.tables.testParamTable;
    CurveGridSources grids;
    grids.ioGrid = ioGridHasOutput(cw.dataWindow.grid3) ? &cw.dataWindow.grid3 : nullptr;
    grids.curveDataGrid = &cw.dataWindow.grid4;
    grids.distortionGrid = &cw.dataWindow.grid6;
    auto db = db::currentDatabase();
    const std::int64_t tst =
        saveNewCouplerTest(*db, row, iecCurveSaver(), state.tables, {1, 2, 3}, grids,
                           [&](jet::Connection& c, std::int64_t code) { writeIecJisParameters(c, code, kind, params); });
    navigator::testMenuState().currentTestCode = tst;
    cw.storedTestCode = tst;
    cw.testSavedFlag = true;
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("SaveIECTest_1_Error: ", e), BoxButtons::OK);
    return false;
  }
}

bool SaveIECTest_2() { return ansi87::saveStoredTestComment("SaveIECTest_2_Error: "); }

bool SaveIECTest() { return ansi87::runCouplerSave(SaveIECTest_1, SaveIECTest_2); }

bool OPEN_IEC(std::int64_t testCode) {
  CouplerWindows& cw = couplerWindows();
  CouplerTestState& state = couplerTestState();
  CouplerTestWindowModel& w = cw.testWindow;
  TestDataWindowModel& d = cw.dataWindow;
  CurveTables& tables = state.tables;
  auto& boxes = w.boxes;
  try {
    // Emptied first, so that a test that cannot be read never shows the one before it.
    tables.curveInfoTable.redim(0);
    tables.curveHeaderTable.redim(0);
    tables.redimCurves(0);
    d.list2.clear();
    clearGridCells(d.grid3);
    clearGridCells(d.grid4);
    clearGridCells(d.grid6);

    auto db = db::currentDatabase();
    std::int16_t refFreq = 0, srcLevel = 0;
    float ospl90AtRef = 0, fogGainAtRef = 0, ospl90At500 = 0;

    const auto tests = db->query("SELECT * FROM Test WHERE TstDel = 0 AND TstCode = ?", {testCode});
    if (!tests.empty()) {
      const jet::Row& test = tests.front();
      ansi87::showStoredTestRow(testCode, test);
      boxes["HComment"] = test["TstComment"].isNull() ? std::string() : test["TstComment"].asText();

      const std::int64_t kind = test["TstTypeNo"].asInteger(0);
      if (kind == testStateIec || kind == testStateJis) {
        const bool iec = kind == testStateIec;
        boxes["HTType"] = iec ? "IEC Test" : "JIS Test";
        state.testState = cw.shownKind = static_cast<std::int32_t>(kind);
        d.caption = iec ? "IEC 94 Test" : "Orvalis - JIS 2000 Test";
        w.caption = iec ? "Orvalis - IEC 118-7, 94 Test" : "Orvalis - JIS - 2000 Test";
        w.label2[4] = iec ? " IEC 94 Test Curves" : " JIS Test Curves";
        w.visible["Label2(39)"] = iec;
        w.visible["HSpaFog"] = iec;
      } else {
        boxes["HTType"] = "Unknown";
      }
      const bool jis = state.testState == testStateJis;
      const bool iec = state.testState == testStateIec;

      ansi87::showTestOwners(*db, testCode, "Client: ", "Hearing Aid: ");

      const auto hits = db->query("SELECT * FROM HitTest WHERE TstCode = ? ORDER BY HitCode", {testCode});
      if (!hits.empty()) {
        const jet::Row& h = hits.front();
        if (measured(h["HitMaxDbVal"]))
          boxes["HMSspl"] = stored(h["HitMaxDbVal"]) + " dB. At " + stored(h["HitMaxFrVal"]) + " Hz. Frequency";
        if (measured(h["HitAttack"]) && h["HitAttack"].asReal() != 0) boxes["hAttack"] = stored(h["HitAttack"]) + " ms.";
        if (measured(h["HitRelease"]) && h["HitRelease"].asReal() != 0)
          boxes["hRelease"] = stored(h["HitRelease"]) + " ms.";
        if (measured(h["HitEqINs"])) boxes["HEin"] = stored(h["HitEqINs"]) + " dB.";
        if (measured(h["HitfogSrc"])) {
          srcLevel = static_cast<std::int16_t>(roundToEvenWhole(h["HitfogSrc"].asReal()));
          boxes["HFogsrc"] = std::to_string(srcLevel) + " dB.";
        }
        if (measured(h["HitbattType"]))
          boxes["HBType"] = getBattTypeOV(static_cast<std::int16_t>(roundToEvenWhole(h["HitbattType"].asReal())));
        if (measured(h["HitBattDrain"])) boxes["HBdrain"] = stored(h["HitBattDrain"]) + " mA.";
        if (measured(h["HitAidType"])) {
          switch (h["HitAidType"].asInteger()) {
            case 1: boxes["HAidType"] = "AGC Aid"; break;
            case 0: boxes["HAidType"] = "Linear"; break;
            case 2: boxes["HAidType"] = "Adaptive"; break;
            default: break;
          }
        }

        const auto pms = db->query("SELECT * FROM HitPm2 WHERE HitCode = ?", {h["HitCode"].asInteger()});
        if (!pms.empty()) {
          const jet::Row& p = pms.front();
          if (measured(p["HTgrtg"])) boxes["HRtg"] = stored(p["HTgrtg"]) + " dB.";
          if (measured(p["HRtgCalc2"])) boxes["HRtgCrv"] = stored(p["HRtgCalc2"]) + " dB.";
          if (jis && measured(p["HRtgCalc"])) boxes["HRLim"] = stored(p["HRtgCalc"]) + " dB.";
          if (iec && measured(p["HTHD500"])) {
            boxes["HSpaFog"] = stored(p["HTHD500"]) + " % : " + stored(p["HDstFr"]) + " Hz. at 70 dB.";
            boxes["HCoil"] = stored(p["HTHD500"]) + " %";
          }
          if (jis) {
            boxes["HSpaFog"] = "";
            if (measured(p["HRsLim"])) boxes["HCoil"] = stored(p["HRsLim"]) + " dB ";
            w.grid1.setRow(1);
            if (measured(p["HF1"])) w.grid1.setTextMatrix(1, 0, " < " + int16Text(p["HF1"]));
            if (measured(p["HF2"])) w.grid1.setTextMatrix(1, 1, " > " + int16Text(p["HF2"]));
          }
          if (measured(p["HRefFr"]) && p["HRefFr"].asReal() != 0) {
            refFreq = static_cast<std::int16_t>(roundToEvenWhole(p["HRefFr"].asReal()));
            boxes["HHfa77"] = std::to_string(refFreq) + " Hz.";
            w.label2[8] = "at " + stored(p["HRefFr"]) + " Hz.";
          }
          const char* thd[3] = {"HTHD500", "HThd800", "HThd1600"};
          const char* frequencies[3] = {"500", "800", "1600"};
          for (int r = 1; r <= 3; ++r) {
            const jet::Value v = p[thd[r - 1]];
            if (!v.isNull()) w.grid2.setTextMatrix(r, 0, numberText(roundHalfEven(v.asReal(), 1)));
            w.grid2.setTextMatrix(r, 1, frequencies[r - 1]);
            w.grid2.setTextMatrix(r, 2, "70");
          }
        }
      }

      // Curves, in CurType order: the input/output curve fills the
      // input/output grid and takes no slot; the others fill slots 1, 2, ...
      // Beyond five curves, 80 points or 16 distortion rows the windows have
      // no room: the read stops with the opening's box instead.
      const WindowCurves curves = readWindowCurves(
          *db, testCode, static_cast<std::int16_t>(ioCurveType), maxGraphCurves, [](std::int64_t type) {
            return type == ioCurveType ? StoredCurveRole::InputOutput : StoredCurveRole::Graph;
          });
      if (curves.total > 0) {
        const int n = curves.total;
        clearGridCells(d.grid4);
        tables.curveInfoTable.redim(n);
        tables.curveHeaderTable.redim(n);
        tables.redimCurves(n);
        for (const StoredCurve& curve : curves.inputOutput) {
          const int m = static_cast<int>(curve.points.size());
          if (m == 0) continue;
          GridModel& g = d.grid3;
          g.setRows(m < 9 ? m + g.fixedRows() : 10);
          std::size_t i = 0;
          for (int row = g.fixedRows(); row < g.rows() && i < curve.points.size(); ++row, ++i) {
            const CurvePoint& pt = curve.points[i];
            if (pt.frequency) g.setTextMatrix(row, 0, numberText(*pt.frequency));
            if (pt.level) g.setTextMatrix(row, 1, numberText(*pt.level));
          }
          setupIOGraph(w.ioGraph, g);
        }
        int k = 0;
        for (const StoredCurve& curve : curves.graph) {
          const int m = static_cast<int>(curve.points.size());
          ++k;

          if (curve.hitCurve) {
            loadHitCurveParams(tables.curveInfoTable, static_cast<std::int16_t>(k), *curve.hitCurve, *db, state.testState);
            const std::string src = "Src:" + tables.curveInfoTable.entry(k).field(17).text.value_or("");
            d.grid4.setTextMatrix(0, 2 * k - 1, src);
            d.grid6.setTextMatrix(0, 2 * k - 1, src);
          }
          const CurveInfoEntry& info = tables.curveInfoTable.entry(k);
          const std::string label = info.field(15).text.value_or("");
          const jet::Value typeCode = info.field(15).code;
          const std::int64_t code =
              typeCode.isNull() || (typeCode.isText() && !parseNumber(typeCode.asText())) ? 0 : static_cast<std::int64_t>(typeCode.asReal());

          if (m > 0) {
            const int f = d.grid4.fixedRows();
            ClearGridCol(d.grid4, f, 2 * k - 2);
            ClearGridCol(d.grid6, d.grid6.fixedRows(), 2 * k - 2);
            d.grid4.setTextMatrix(0, 2 * k - 2, label);
            d.grid6.setTextMatrix(0, 2 * k - 2, label);
            if (d.grid4.rows() < f + m) d.grid4.setRows(f + m);
            CurvePoints& slot = tables.curveBuffer.at(static_cast<std::size_t>(k - 1));
            for (int i = 0; i < m; ++i) {
              const CurvePoint& pt = curve.points[static_cast<std::size_t>(i)];
              if (pt.frequency) {
                d.grid4.setTextMatrix(f + i, 2 * k - 2, numberText(*pt.frequency));
                const float y = static_cast<float>(pt.level.value_or(0));
                if (*pt.frequency == refFreq && code == 77) ospl90AtRef = y;
                if (*pt.frequency == refFreq && code == 93) fogGainAtRef = y - static_cast<float>(srcLevel);
                if (*pt.frequency == 500 && code == 77) ospl90At500 = y;
              }
              if (pt.level) d.grid4.setTextMatrix(f + i, 2 * k - 1, numberText(*pt.level));
              slot[static_cast<std::size_t>(i)] = pt;
            }
            tables.curveFlags[static_cast<std::size_t>(k - 1)] = m > 64;
          }

          const int p = static_cast<int>(curve.distortion.size());
          if (p > 0) {
            const int g = d.grid6.fixedRows();
            if (d.grid6.rows() < g + p) d.grid6.setRows(g + p);
            for (int j = 0; j < p; ++j) {
              const CurvePoint& pt = curve.distortion[static_cast<std::size_t>(j)];
              if (pt.frequency) d.grid6.setTextMatrix(g + j, 2 * k - 2, numberText(*pt.frequency));
              if (pt.level) d.grid6.setTextMatrix(g + j, 2 * k - 1, numberText(*pt.level));
            }
          }

          CurveCheckBox& box = w.chkCurve[static_cast<std::size_t>(k - 1)];
          box.caption = label;
          box.ticked = true;
          box.visible = true;
        }

        boxes["HHfa77"] = singleText(ospl90AtRef) + " dB @ " + std::to_string(refFreq) + " Hz";
        boxes["HFogsrc"] = " " + std::to_string(srcLevel) + " @ " + std::to_string(refFreq) + " Hz " +
                           singleText(fogGainAtRef) + " dB";
        if (jis) boxes["HHfa"] = singleText(ospl90At500) + " dB ";
      }
    }

    // Finish: one list item per curve-table row (the input/output curve's
    // row stays empty) and the curve-parameter grid.
    for (int i = 1; i <= tables.curveInfoTable.lastCurve(); ++i) d.list2.push_back({tables.curveInfoTable.label(i), i});
    ansi87::writeCurveParamGrid(1);
    // The graph opens on the curves opened, in the window and on its report.
    setAnsiGraphRange(tables, w);
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("OPEN_IEC_Error: ", e), BoxIcon::Exclamation, "Loading failure");
    return false;
  }
}

}  // namespace orvalis::iecjis
