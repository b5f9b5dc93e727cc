/*
 * Moves a captured test from memory into the office database, and rebuilds the windows of a stored
 * test from its rows. On saving, the parameter slots and curve tables go to the shared coupler
 * saver, which calls back here for the HitTest and HitPm1 rows once the test has its code. On
 * opening, data runs the other way: the test row first, then its parameters, then its curves, all
 * into the window models and curve tables that the whole program shares. The columns written by
 * the save are those read back on opening, so a change on one side needs its match on the other.
 */
#include "coupler/ansi96/Ansi96Store.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "coupler/CurveHeaderDecoder.h"
#include "coupler/AidTypeCaption.h"
#include "coupler/StoredCurveInfo.h"
#include "coupler/StoredCurveRows.h"
#include "coupler/TestGrids.h"
#include "coupler/ansi87/Ansi87Store.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/ansi96/Ansi96IOCurves.h"
#include "db/OfficeDatabaseFile.h"
#include "db/TestFiling.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"
#include "testmenu/TestMenuState.h"
#include "shell/graph/CurveGraph.h"

namespace orvalis::ansi96 {
namespace {

using ansi87::CouplerWindows;
using ansi87::couplerWindows;
using ansi87::slotInt16;
using ansi87::slotNumber;
using ansi87::stored;

constexpr std::int64_t firstGraphCurveType = 76;  // SPLITS, OSPL90, response: 76 to 78
constexpr std::int64_t generalIOCurveType = 75;

std::string errorLine(const std::string& prefix, const std::exception& e) {
  const ErrorInfo info = ErrorInfo::from(e);
  return prefix + info.description + ". " + std::to_string(info.number);
}

// Called back by the saver with the code of the new test. The HitTest row goes in first because
// its code is the key that the HitPm1 row carries.
void writeAnsi96Parameters(jet::Connection& db, std::int64_t tstCode, const TestParamTable& params) {
  const std::int64_t hitCode = ansi87::insertHitTestRow(db, tstCode, params);
  std::vector<jet::Field> fields = ansi87::hitPm1Fields(hitCode, testStateAnsi96, params, 39);
  const jet::Value splits = slotNumber(params, 38);
  // A null average is stored as null and is not rounded; a number is kept to one decimal, so 95.52
  // is stored as 95.5.
  fields.push_back({"HSplitsAvg", splits.isNull() ? splits : jet::Value(roundHalfEven(splits.asReal(), 1))});
  // Attack times sit in slots 28 to 32 and release times in 33 to 37: k = 1 takes slots 28 and 33,
  // k = 5 takes 32 and 37.
  for (int k = 1; k <= 5; ++k) {
    fields.push_back({"HAttack" + std::to_string(k), slotNumber(params, 27 + k)});
    fields.push_back({"HRelease" + std::to_string(k), slotNumber(params, 32 + k)});
  }
  db.insert("HitPm1", fields);
}

// True for null and for text that does not parse. The opening asks this before it calls asReal or
// asInteger on a column, and null is tested first so that asText is not reached for it.
bool noNumber(const jet::Value& v) { return v.isNull() || (v.isText() && !parseNumber(v.asText())); }

}  // namespace

// Returns false both when the saver gives no code and when something throws; only the second shows
// a box here. The test is marked as stored only after a code has come back.
bool SaveAnsi96_1() {
  CouplerWindows& cw = couplerWindows();
  CouplerTestState& state = couplerTestState();
  try {
    HourglassScope busy;
    // A test belongs to a hearing aid; without one nothing is written.
    if (!cw.aidCode) throw std::runtime_error("No hearing aid is chosen for this test");
    const NewTestRow row = ansi87::startNewTestRow(testStateAnsi96);
    // A copy, so the callback writes the parameters as they stood when the save began.
    const TestParamTable params = state.ansi96Params;
    const jet::Value aidType = slotNumber(params, 12);
    // Slot 12 equal to 1 means an AGC aid; a null slot counts as not AGC.
    const bool agcAid = !aidType.isNull() && aidType.asReal() == 1.0;
    CurveGridSources grids;
    // Both input/output sources are the same grid: the five curve pairs are taken from it for each
    // test, the general curve only for an AGC aid, where a null pointer otherwise stands.
    grids.ioPairGrid = &cw.dataWindow.grid3;
    grids.ioGrid = agcAid ? &cw.dataWindow.grid3 : nullptr;
    grids.curveDataGrid = &cw.dataWindow.grid4;
    auto db = db::currentDatabase();
    const std::optional<std::int64_t> tst =
        saveNewCouplerTest(*db, row, ansi96CurveSaver(), state.tables, {1, 2, 3}, grids,
                           [&](jet::Connection& c, std::int64_t code) { writeAnsi96Parameters(c, code, params); });
    if (!tst) return false;
    ansi87::markCouplerTestStored(*tst);
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("SaveAnsi96_1_Error: ", e));
    return false;
  }
}

bool SaveAnsi96_2() { return ansi87::saveStoredTestComment("SaveAnsi96_2_Error: "); }

bool saveAnsi96Test() { return ansi87::runCouplerSave(SaveAnsi96_1, SaveAnsi96_2); }

bool Ansi96Open(std::int64_t testCode) {
  CouplerWindows& cw = couplerWindows();
  CouplerTestState& state = couplerTestState();
  CouplerTestWindowModel& w = cw.testWindow;
  TestDataWindowModel& d = cw.dataWindow;
  Ansi96WindowModel& w2 = cw.window2;
  try {
    auto db = db::currentDatabase();
    const auto tests = db::storedTestToShow(*db, testCode);
    if (!tests) {
      clearMousePointers();
      messageBox("Ansi96OpenError: ");
      return false;
    }
    ansi87::showStoredTestRow(testCode, (*tests));
    cw.shownKind = testStateAnsi96;
    w.caption = d.caption = "Orvalis - ANSI S3.22 - 1996 Test";
    w.label2[4] = " ANSI 96 Test Curves";
    w.boxes["HTType"] = "ANSI S3.22 - 1996";
    ansi87::showTestOwners(*db, testCode, "", "");

    const auto hits = db->query("SELECT * FROM HitTest WHERE TstCode = ? ORDER BY HitCode", {testCode});
    if (!hits.empty()) {
      // Rows come in HitCode order, so the lowest code is shown should a test hold several.
      const jet::Row& h = hits.front();
      w.boxes["HMSspl"] = stored(h["HitMaxDbVal"]) + " dB. At " + stored(h["HitMaxFrVal"]) + " Hz. Frequency";
      w.boxes["HEin"] = stored(h["HitEqINs"]) + " dB.";
      w.boxes["HFogsrc"] = stored(h["HitfogSrc"]) + " dB.";
      // A missing battery code is no value; the opening goes on.
      const jet::Value batt = h["HitbattType"];
      w.boxes["HBType"] = noNumber(batt) ? std::string() : getBattTypeOV(static_cast<std::int16_t>(batt.asInteger()));
      w.boxes["HBdrain"] = stored(h["HitBattDrain"]) + " mA.";
      // A null type is looked up as -1. When the lookup gives no caption, the box keeps the text
      // it had.
      if (const auto caption = coupler::aidTypeCaption(h["HitAidType"].isNull() ? -1 : h["HitAidType"].asInteger()))
        w.boxes["HAidType"] = *caption;
      const auto pms = db->query("SELECT * FROM HitPm1 WHERE HitCode = ?", {h["HitCode"].asInteger()});
      if (!pms.empty()) {
        const jet::Row& p = pms.front();
        w.boxes["HSpaFog"] = "At " + stored(h["HitfogSrc"]) + " dB. : " + stored(p["HRefGain"]) + " dB.";
        w.boxes["HRtg"] = stored(p["HRefGain"]) + " dB.";
        w.boxes["HRtgCrv"] = stored(p["HCrvGain"]) + " dB.";
        w.boxes["HRLim"] = stored(p["HRsLim"]) + " dBSPL.";
        // Null reads as 0 here, so null, 0 and -32768 all show as OFF.
        const double coil = p["HCoilSn"].asReal(0);
        w.boxes["HCoil"] = (coil == 0 || coil == -32768) ? std::string("OFF") : stored(p["HCoilSn"]) + " dB";

        // The first averaging frequency picks the wording of the labels: exactly 1000 gives "HFA
        // OSPL90", while 1600 or a null gives "SPA OSPL90".
        const std::string prefix = p["HAvf1"].asReal(0) == 1000 ? "HFA" : "SPA";
        w.label2[40] = prefix + " Freq.";
        w.label2[52] = prefix + " OSPL90";
        w.label2[39] = prefix + " FOG";
        w.label2[9] = prefix + " OSPL90-77";
        w.label2[53] = "Max. OSPL.";
        w.label2[47] = "STS-SPLITS";
        w.label2[41] = prefix + "-SPLITS";

        // The SPLITS average, and the simulated telephone sensitivity from it.
        const jet::Value splits = p["HSplitsAvg"];
        const jet::Value gain = p["HCrvGain"];
        // These two boxes do not show times here: hRelease holds the SPLITS average and hAttack
        // the sensitivity worked out from it. Without an average neither can be shown, so both are
        // blanked.
        if (noNumber(splits) || splits.asReal() == 0 || splits.asReal() == -32768) {
          w.boxes["hAttack"] = "";
          w.boxes["hRelease"] = "";
        } else {
          w.boxes["hRelease"] = stored(splits) + " dB";
          if (noNumber(gain) || gain.asReal() == -32768) {
            w.boxes["hAttack"] = "";
          } else {
            // The sensitivity is the average less the gain plus 60: an average of 95.5 with a gain
            // of 32 gives 95.5 - 92 = 3.5.
            const float sts = static_cast<float>(roundHalfEven(splits.asReal() - (gain.asReal() + 60), 1));
            w.boxes["hAttack"] = singleText(sts) + " dB";
          }
        }

        w.boxes["HHfa"] = stored(p["HAvSpl"]) + " dBSPL.";
        // The stored average less 77, so 110 shows as 33. A null leaves only the unit in the box.
        w.boxes["HHfa77"] = (p["HAvSpl"].isNull() ? std::string() : numberText(p["HAvSpl"].asReal() - 77)) + " dB.";
        const char* avf[3] = {"HAvf1", "HAvf2", "HAvf3"};
        for (int c = 0; c < 3; ++c) w.grid5.setTextMatrix(0, c, stored(p[avf[c]]));
        // Each inner list is one grid column, read downward below the heading row: HDst2 is at c =
        // 1, r = 1 and lands in row 2, column 1.
        const char* cols[3][3] = {{"HThd1", "HThd2", "HThd3"}, {"HDst1", "HDst2", "HDst3"}, {"HSrc1", "HSrc2", "HSrc3"}};
        for (int c = 0; c < 3; ++c)
          for (int r = 0; r < 3; ++r) w.grid2.setTextMatrix(r + 1, c, stored(p[cols[c][r]]));
        // Wide arithmetic: a limit at the top of the 16-bit range shows instead of stopping the opening.
        auto limit = [&](const char* column) -> std::optional<long long> {
          // Null, unreadable text, 0 and -32768 all mean no limit, and the caller then leaves the
          // cell alone.
          const jet::Value v = p[column];
          if (noNumber(v) || v.asInteger() == -32768 || v.asInteger() == 0) return std::nullopt;
          return v.asInteger();
        };
        // The cells name the first frequency beyond the limit: an HF1 of 200 shows " < 201" and an
        // HF2 of 5000 shows " > 4999".
        if (auto f1 = limit("HF1")) w.grid1.setTextMatrix(1, 0, " < " + std::to_string(*f1 + 1));
        if (auto f2 = limit("HF2")) w.grid1.setTextMatrix(1, 1, " > " + std::to_string(*f2 - 1));

        // Attack and release times in window II; a time not stored leaves its cell.
        GridModel& g = w2.grid1;
        for (int i = 1; i <= 5; ++i) {
          // The first time goes directly below the fixed rows: with one fixed row, i = 1 to 5
          // fills rows 1 to 5.
          const int row = g.fixedRows() - 1 + i;
          const jet::Value attack = p["HAttack" + std::to_string(i)];
          const jet::Value release = p["HRelease" + std::to_string(i)];
          if (!noNumber(attack)) g.setTextMatrix(row, g.fixedCols(), stored(attack));
          if (!noNumber(release)) g.setTextMatrix(row, g.fixedCols() + 1, stored(release));
        }
      }
    }

    // Curves: the graph curves into the curve tables and grids, the
    // input/output curves into the input/output grid.
    const WindowCurves curves = readWindowCurves(
        *db, testCode, std::nullopt, static_cast<int>(w.chkCurve.size()), [](std::int64_t type) {
          if (type >= firstGraphCurveType && type <= firstGraphCurveType + 2) return StoredCurveRole::Graph;
          if (type == generalIOCurveType || (type >= 70 && type < generalIOCurveType))
            return StoredCurveRole::InputOutput;
          return StoredCurveRole::Other;
        });
    CurveTables& tables = state.tables;
    const int n = curves.total;
    // The tables are sized for all curves before the loop below fills entries by curve number.
    tables.curveInfoTable.redim(n);
    tables.redimCurves(n);
    clearGridCells(d.grid4);
    // Twelve columns make six input and output pairs: the general curve in 0 and 1, types 70 to 74
    // in 2 to 11.
    if (d.grid3.cols() < 12) d.grid3.setCols(12);
    d.grid3.setRows(d.grid3.fixedRows() + ioPoints);
    clearGridCells(d.grid3);
    // Numbers the graph curves from 1. Curve k owns columns 2k - 2 and 2k - 1, buffer slot k - 1
    // and check box k - 1, so curve 2 uses columns 2 and 3 and slot 1.
    int k = 0;
    for (const StoredCurve& curve : curves.graph) {
      ++k;
      if (curve.hitCurve) {
        loadHitCurveParams(tables.curveInfoTable, static_cast<std::int16_t>(k), *curve.hitCurve, *db, testStateAnsi96);
        const std::string src = "Src:" + tables.curveInfoTable.entry(k).field(17).text.value_or("");
        d.grid4.setTextMatrix(0, 2 * k - 1, src);
        d.grid6.setTextMatrix(0, 2 * k - 1, src);
      }
      // Widens past this curve's pair, because the next curve writes its source heading before it
      // reaches this check: for k = 3, six columns become eight.
      if (d.grid4.cols() <= 2 * k) d.grid4.setCols(2 * k + 2);
      const std::string label = tables.curveInfoTable.entry(k).field(15).text.value_or("");
      const int points = static_cast<int>(curve.points.size());
      // A curve without points gets no heading, buffer data or flag, but its check box is still
      // shown below.
      if (points > 0) {
        d.grid4.setTextMatrix(0, 2 * k - 2, label);
        if (d.grid4.rows() < d.grid4.fixedRows() + points) d.grid4.setRows(d.grid4.fixedRows() + points);
        CurvePoints& slot = tables.curveBuffer.at(static_cast<std::size_t>(k - 1));
        for (int j = 0; j < points; ++j) {
          const CurvePoint& pt = curve.points[static_cast<std::size_t>(j)];
          const int row = d.grid4.fixedRows() + j;
          // A missing half of a point leaves its cell blank, and the point still keeps its row and
          // its place in the buffer.
          if (pt.frequency) d.grid4.setTextMatrix(row, 2 * k - 2, numberText(*pt.frequency));
          if (pt.level) d.grid4.setTextMatrix(row, 2 * k - 1, numberText(*pt.level));
          slot[static_cast<std::size_t>(j)] = pt;
        }
        tables.curveFlags[static_cast<std::size_t>(k - 1)] = points > 64;
      }
      CurveCheckBox& box = w.chkCurve[static_cast<std::size_t>(k - 1)];
      box.caption = label;
      box.ticked = true;
      box.visible = true;
    }
    for (const StoredCurve& curve : curves.inputOutput) {
      const std::int64_t type = curve.curType.value_or(0);
      // Type 75 starts at column 0, type 70 at 2 * (70 - 69) = 2 and type 74 at 10.
      const int inputCol = type == generalIOCurveType ? 0 : 2 * static_cast<int>(type - 69);
      int row = d.grid3.fixedRows();
      for (const CurvePoint& pt : curve.points) {
        // The grid was set to exactly ioPoints rows above, so further stored points are dropped.
        if (row >= d.grid3.rows()) break;
        if (pt.frequency) d.grid3.setTextMatrix(row, inputCol, numberText(*pt.frequency));
        if (pt.level) d.grid3.setTextMatrix(row, inputCol + 1, numberText(*pt.level));
        ++row;
      }
      if (type == generalIOCurveType) setupIOGraph(w.ioGraph, d.grid3);
    }

    // Must follow the loop above, since it works from the filled input/output grid.
    findIOCurveMax(d.grid3, w2);
    ansi87::finishOpenedCouplerTest(k);
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("Ansi96OpenError: ", e));
    return false;
  }
}

}  // namespace orvalis::ansi96
