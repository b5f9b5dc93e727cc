#include "coupler/iecjis/IecJisStore.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "coupler/CurveHeaderDecoder.h"
#include "coupler/AidTypeCaption.h"
#include "coupler/StoredCurveInfo.h"
#include "coupler/StoredCurveRows.h"
#include "coupler/TestGrids.h"
#include "coupler/ansi87/Ansi87Store.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/iecjis/IecJisCapture.h"
#include "coupler/iecjis/IecJisCurveGrids.h"
#include "db/OfficeDatabaseFile.h"
#include "db/TestFiling.h"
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

// The OSPL90 curve: 77 as the analyzer's header names it, 91 as the older
// program's import files its SSPL90 curves.
bool isOspl90Curve(std::int64_t code) { return code == 77 || code == 91; }
constexpr std::int64_t fogCurveType = 93;

// The first of two stored values that holds a measurement: the program's
// own capture and the older program's import keep some parameters in
// different columns of the same row.
jet::Value firstMeasured(const jet::Value& a, const jet::Value& b) { return measured(a) ? a : b; }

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
    const std::optional<std::int64_t> tst =
        saveNewCouplerTest(*db, row, iecCurveSaver(), state.tables, {1, 2, 3}, grids,
                           [&](jet::Connection& c, std::int64_t code) { writeIecJisParameters(c, code, kind, params); });
    if (!tst) return false;
    ansi87::markCouplerTestStored(*tst);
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
    bool srcMeasured = false;
    // Read off the curves; none when the test has no such level.
    std::optional<float> ospl90AtRef, fogGainAtRef;
    float ospl90At500 = 0;

    const auto tests = db::storedTestToShow(*db, testCode);
    if (tests) {
      const jet::Row& test = *tests;
      ansi87::showStoredTestRow(testCode, test);
      boxes["HComment"] = test["TstComment"].isNull() ? std::string() : test["TstComment"].asText();

      const std::int64_t kind = test["TstTypeNo"].asInteger(0);
      if (kind == testStateIec || kind == testStateJis) {
        // Captioned as the capture captions the kind.
        state.testState = cw.shownKind = static_cast<std::int32_t>(kind);
        showIecJisKindTexts(state.testState, w, d);
        if (kind == testStateIec) w.label2[11] = "Dist. Value:";
        else w.label2[51] = "RTG Calc :";
      } else {
        boxes["HTType"] = "Unknown";
      }
      const bool jis = state.testState == testStateJis;
      const bool iec = state.testState == testStateIec;

      ansi87::showTestOwners(*db, testCode, "Client: ", "Hearing Aid: ");

      // Every box reads as the capture wrote it: the same words, the same
      // units, and "N/A" or an empty box where the capture had no value.
      const auto hits = db->query("SELECT * FROM HitTest WHERE TstCode = ? ORDER BY HitCode", {testCode});
      if (!hits.empty()) {
        const jet::Row& h = hits.front();
        const auto pms = db->query("SELECT * FROM HitPm2 WHERE HitCode = ?", {h["HitCode"].asInteger()});
        const jet::Row* p = pms.empty() ? nullptr : &pms.front();
        auto pm = [&](const char* column) { return p ? (*p)[column] : jet::Value(); };

        if (measured(h["HitMaxDbVal"]))
          boxes["HMSspl"] = "Max: " + singleText(static_cast<float>(h["HitMaxDbVal"].asReal())) + " dB.at " +
                            (measured(h["HitMaxFrVal"]) ? stored(h["HitMaxFrVal"]) : std::string()) + " Hz.";
        if (measured(h["HitRelease"])) {
          const std::string at = iec ? std::string("2000") : stored(pm("HRefFr"));
          boxes["hAttack"] = stored(h["HitAttack"]) + " ms at " + at + " hz.";
          boxes["hRelease"] = stored(h["HitRelease"]) + " ms";
        } else {
          boxes["hAttack"] = boxes["hRelease"] = "";
        }
        boxes["HEin"] = measured(h["HitEqINs"]) ? stored(h["HitEqINs"]) + " dB" : std::string();
        if (measured(h["HitfogSrc"])) {
          srcLevel = static_cast<std::int16_t>(roundToEvenWhole(h["HitfogSrc"].asReal()));
          srcMeasured = true;
          boxes["HFogsrc"] = stored(h["HitfogSrc"]) + " dB.";
        } else {
          boxes["HFogsrc"] = " ";
        }
        boxes["HBType"] = measured(h["HitbattType"])
                              ? getBattTypeOV(static_cast<std::int16_t>(roundToEvenWhole(h["HitbattType"].asReal())))
                              : std::string(jis ? "N/A" : "");
        boxes["HBdrain"] = measured(h["HitBattDrain"]) ? stored(h["HitBattDrain"]) + " mA" : std::string(jis ? "N/A" : " ");
        if (measured(h["HitAidType"])) {
          if (const auto caption = coupler::aidTypeCaption(h["HitAidType"].asInteger())) boxes["HAidType"] = *caption;
        }

        if (p) {
          auto gainText = [&](const jet::Value& v) {
            return !measured(v) ? std::string("N/A") : v.asReal() == 0 ? std::string("0 dB.") : stored(v) + " dB.";
          };
          boxes["HRtg"] = gainText(pm("HTgrtg"));
          // The measured gain and the distortion are where the capture puts
          // them, or where the older program's import put them.
          const jet::Value measuredGain = firstMeasured(pm("HRtgCalc2"), pm("HMsRtg"));
          // A JIS test keeps 0 for a measured gain the analyzer did not give.
          boxes["HRtgCrv"] = jis && measuredGain.asReal(0) == 0 ? std::string("N/A") : gainText(measuredGain);
          if (jis) boxes["HRLim"] = measured(pm("HRtgCalc")) ? gainText(pm("HRtgCalc")) : std::string();
          if (iec) {
            const jet::Value distortion = firstMeasured(pm("HTHD500"), pm("Hdst"));
            const bool thd = measured(distortion);
            boxes["HCoil"] = thd ? stored(distortion) + " %" : std::string();
            boxes["HSpaFog"] = thd ? stored(distortion) + "% : " + stored(pm("HDstFr")) + " Hz. at 70 dB." : std::string();
          }
          if (jis) {
            boxes["HSpaFog"] = "";
            w.label2[11] = "Resp. Limit";
            boxes["HCoil"] = measured(pm("HRsLim")) ? stored(pm("HRsLim")) + " dB " : std::string("N/A");
            w.grid1.setRow(1);
            for (int k = 0; k < 2; ++k) {
              const jet::Value f = pm(k == 0 ? "HF1" : "HF2");
              if (!measured(f)) continue;
              w.grid1.setTextMatrix(1, k, (k == 0 ? " < " : " > ") + int16Text(f));
              w.grid1.setTextMatrix(0, k, "F" + std::to_string(k + 1) + " (Hz.)");
            }
            const char* thd[3] = {"HTHD500", "HThd800", "HThd1600"};
            const char* frequencies[3] = {"500", "800", "1600"};
            for (int r = 1; r <= 3; ++r) {
              const jet::Value v = pm(thd[r - 1]);
              w.grid2.setTextMatrix(r, 0, numberText(measured(v) ? roundHalfEven(v.asReal(), 1) : 0.0) + " %");
              w.grid2.setTextMatrix(r, 1, std::string(frequencies[r - 1]) + " Hz.");
              w.grid2.setTextMatrix(r, 2, "70 dB.");
            }
          }
          if (measured(pm("HRefFr")) && pm("HRefFr").asReal() != 0) {
            refFreq = static_cast<std::int16_t>(roundToEvenWhole(pm("HRefFr").asReal()));
            w.label2[8] = "at " + stored(pm("HRefFr")) + " Hz.";
          }
        }
        // The input/output curve's own frequency where the test keeps one
        // (the older program's tests do); the capture's curve is taken at
        // the reference frequency.
        if (measured(h["HitIOFr"]) && h["HitIOFr"].asReal() != 0) w.label2[8] = "at " + stored(h["HitIOFr"]) + " Hz.";
      }

      // Curves: the input/output curve fills the input/output grid and takes
      // no slot; the others fill slots 1, 2, ... in the order they were stored.
      // Beyond five curves, 80 points or 16 distortion rows the windows have
      // no room: the read stops with the opening's box instead.
      WindowCurves curves = readWindowCurves(
          *db, testCode, static_cast<std::int16_t>(ioCurveType), maxGraphCurves, [](std::int64_t type) {
            return type == ioCurveType ? StoredCurveRole::InputOutput : StoredCurveRole::Graph;
          });
      // The curves take the numbers, boxes and colours they had when the
      // test was captured, which the save keeps as the order it stores them
      // in (OSPL90, full-on gain, response), not the order of their kinds.
      std::stable_sort(curves.graph.begin(), curves.graph.end(),
                       [](const StoredCurve& a, const StoredCurve& b) { return a.curCode < b.curCode; });
      if (curves.total > 0) {
        // Rows and slots for the graph curves; the input/output curve has its grid.
        const int n = static_cast<int>(curves.graph.size());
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

          loadStoredCurveInfo(tables, static_cast<std::int16_t>(k), curve.headerStored ? &curve.header : nullptr,
                              curve.hitCurve ? &*curve.hitCurve : nullptr, *db, state.testState);
          const CurveInfoEntry& info = tables.curveInfoTable.entry(k);
          const std::string label = info.field(15).text.value_or("");
          const jet::Value typeCode = info.field(15).code;
          const std::int64_t code =
              typeCode.isNull() || (typeCode.isText() && !parseNumber(typeCode.asText())) ? 0 : static_cast<std::int64_t>(typeCode.asReal());

          if (m > 0) {
            const int f = d.grid4.fixedRows();
            ClearGridCol(d.grid4, f, 2 * k - 2);
            ClearGridCol(d.grid6, d.grid6.fixedRows(), 2 * k - 2);
            // Headed and written as the capture heads and writes them.
            const std::string heading = curveDataHeading(state.testState, k - 1, info);
            d.grid4.setTextMatrix(0, 2 * k - 1, heading);
            d.grid6.setTextMatrix(0, 2 * k - 1, heading);
            if (d.grid4.rows() < f + m) d.grid4.setRows(f + m);
            CurvePoints& slot = tables.curveBuffer.at(static_cast<std::size_t>(k - 1));
            for (int i = 0; i < m; ++i) {
              const CurvePoint& pt = curve.points[static_cast<std::size_t>(i)];
              if (pt.frequency) {
                d.grid4.setTextMatrix(f + i, 2 * k - 2, numberText(*pt.frequency));
                const float y = static_cast<float>(roundHalfEven(pt.level.value_or(0), 1));
                // A point without a level gives no reading.
                if (pt.level && *pt.frequency == refFreq && isOspl90Curve(code)) ospl90AtRef = y;
                if (pt.level && *pt.frequency == refFreq && code == fogCurveType)
                  fogGainAtRef = static_cast<float>(fullOnGainAt(y, srcLevel, info));
                if (*pt.frequency == 500 && isOspl90Curve(code)) ospl90At500 = y;
              }
              if (pt.level) d.grid4.setTextMatrix(f + i, 2 * k - 1, levelText(*pt.level));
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
              if (pt.level) d.grid6.setTextMatrix(g + j, 2 * k - 1, distortionValueText(state.testState, *pt.level));
            }
          }

          CurveCheckBox& box = w.chkCurve[static_cast<std::size_t>(k - 1)];
          box.caption = label;
          box.ticked = true;
          box.visible = true;
        }

        if (refFreq != 0) {
          boxes["HHfa77"] = referenceLevelText(ospl90AtRef, refFreq);
          // Without a full-on gain curve only the source level is known.
          if (fogGainAtRef || srcMeasured) {
            boxes["HFogsrc"] = fullOnGainText(srcLevel, refFreq, fogGainAtRef);
            w.label2[16] = kFogAtReferenceCaption;
          } else {
            w.label2[16] = kFogSourceCaption;
          }
        } else {
          boxes["HHfa77"] = "N/A";
          w.label2[16] = kFogSourceCaption;
        }
        if (jis) boxes["HHfa"] = ospl90At500 != 0 ? singleText(ospl90At500) + " dB" : std::string();
      }
    }

    // One list item per curve-table row (the input/output curve's row stays
    // empty).
    ansi87::finishOpenedCouplerTest(tables.curveInfoTable.lastCurve());
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("OPEN_IEC_Error: ", e), BoxIcon::Exclamation, "Loading failure");
    return false;
  }
}

}  // namespace orvalis::iecjis
