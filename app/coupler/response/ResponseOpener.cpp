/*
 * Turns a stored test into the state of the response window. The test row fills the boxes, the
 * codes and the kind; the curves, in query order, then take the slots from 0 up and fill their
 * header words, curve information, grid columns and point buffers. Beside what is shown, w.opened
 * keeps the rows as read with the cell texts they produced, which the saver compares to write
 * untouched curves back as they were. Captions, list and parameter grid are built from the filled
 * tables, so they follow the curve loop.
 */
#include "coupler/response/ResponseOpener.h"
#include "coupler/StoredCurveRows.h"

#include <exception>
#include <vector>

#include "coupler/StoredCurveInfo.h"
#include "coupler/TestGrids.h"
#include "db/OfficeDatabaseFile.h"
#include "db/TestFiling.h"
#include "jet/Connection.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"
#include "testmenu/OutlineBuilder.h"

namespace orvalis::response {

namespace {


void loadingFailure(const ErrorInfo& error) {
  clearMousePointers();
  messageBox(followedByNumber("Sorry! Problem occured while loading the Test.", error.number) + ": " + error.description,
             BoxIcon::Exclamation, "Loading failure");
}

// A number kept in a text column still counts: text goes through parseNumber, while null gives no
// value and not 0.
std::optional<double> valueOf(const jet::Value& v) {
  if (v.isNull()) return std::nullopt;
  if (v.isInteger() || v.isReal()) return v.asReal();
  return parseNumber(v.asText());
}


}  // namespace

// A comment of blanks alone trims to nothing, so the title takes over. Blanks at the end stay: "
// Left " becomes "Left ".
std::string storedCurveName(const jet::Value& comment, const jet::Value& title) {
  auto trimmed = [](const jet::Value& v) {
    if (v.isNull()) return std::string();
    std::string text = v.asText();
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
  };
  std::string name = trimmed(comment);
  if (name.empty()) name = trimmed(title);
  return name;
}

std::string storedValueText(const jet::Value& v) {
  if (v.isNull()) return {};
  if (v.isInteger() || v.isReal()) return numberText(v.asReal());
  return v.asText();
}

void OPENSingleTest(ResponseTest& w, std::int64_t testCode) {
  std::string leftOut;
  try {
    auto db = db::currentDatabase();
    w.tables.redimCurves(kSlots);
    w.tables.curveInfoTable.redim(kSlots);
    w.tables.curveHeaderTable.redim(kSlots);

    const auto tests = db::storedTestToShow(*db, testCode);
    if (!tests) {
      loadingFailure({});
      return;
    }
    const jet::Row& test = (*tests);
    // Set once the row is found; SavesingleTest_2 refuses to save a window without this code.
    w.storedTestCode = testCode;
    w.boxes["HDate"] = test["TstDate"].isNull() ? std::string() : navigator::outlineDateText(test["TstDate"]);
    w.boxes["HTime"] = test["TstTime"].isNull() ? std::string() : navigator::outlineTimeText(test["TstTime"]);
    w.boxes["HComment"] = test["TstComment"].isNull() ? std::string() : test["TstComment"].asText();
    // Null becomes no value instead of 0, so a save can write null again and the boxes for client
    // and aid stay untouched.
    auto code = [](const jet::Value& v) {
      return v.isNull() ? std::nullopt : std::optional<std::int64_t>(v.asInteger());
    };
    w.perCode = code(test["PerCode"]);
    w.insCode = code(test["InsCode"]);
    w.clientCode = code(test["CliCode"]);
    w.aidCode = code(test["CliAidCode"]);
    // Copies the comment box and both codes, so it has to follow their assignments. The saver and
    // unsaved() compare the window with this copy to find what has been changed.
    w.openedTest = ResponseTest::OpenedTest{test, w.boxes["HComment"], w.perCode, w.insCode};
    if (w.clientCode) w.boxes["CliNo"] = std::to_string(*w.clientCode);
    if (w.aidCode) w.boxes["AidNo"] = std::to_string(*w.aidCode);

    // Kinds other than 2, 3 and 10 leave the state and caption as the window was loaded; a null
    // kind reads as 0 and does the same.
    const std::int64_t kind = test["TstTypeNo"].asInteger(0);
    if (kind == 2 || kind == 3) {
      w.testState = kResponseKind;
      w.caption = "Orvalis: Single - Multiple Curves.";
    } else if (kind == 10) {
      w.testState = kRealEarKind;
      w.caption = "Orvalis: PROBE Test";
    }

    // The test's aid and its owner, written as when the test was made.
    describeWindowAid(w);

    // The writers give CurRef "a" to "l" by slot, so the curves come back in slot order.
    const auto curves = db->query(
        "SELECT CurveParam.*, CurveType.CCode AS CCode, CurveType.CType AS CType FROM CurveParam "
        "LEFT JOIN CurveType ON CurveType.CCode = CurveParam.CurType WHERE CurveParam.TstCode = ? "
        "ORDER BY CurveParam.CurRef, CurveParam.CurType, CurveParam.CurCode",
        {testCode});
    const int stored = static_cast<int>(curves.size());
    // The full count is kept for the notice at the end; n is what fits, since names, opened and
    // the boxes have one place for a slot. 14 stored curves give n = 12.
    const int n = std::min(stored, kSlots);
    std::array<std::string, kSlots> names;
    w.opened = {};
    const bool inputSourceTable = db->tableExists("CrvInSrcData");
    int pointsLeftOut = 0;
    if (n > 0) {
      w.graph.usedSlotCount = n;
      // The grids keep the frequencies and headings their layout gave them,
      // as after a capture; the stored values take their places.
      for (GridModel* g : {&w.curves.grid4, &w.curves.grid6})
        for (int slot = 0; slot < kSlots; ++slot) ClearGridCol(*g, g->fixedRows(), frequencyColumn(slot) + 1);
      for (int j = 1; j <= n; ++j) {
        const jet::Row& curve = curves[static_cast<std::size_t>(j - 1)];
        const int c = frequencyColumn(j - 1);
        const std::string name = storedCurveName(curve["CurComment"], curve["CurZTitle"]);
        names[static_cast<std::size_t>(j - 1)] = name;
        CurveHeaderWords& header = w.tables.curveHeaderTable.at(j);
        // Stays true only when all eight words hold a value. One missing word is set to 0 in the
        // table, but then the header is neither decoded nor used to place the points.
        bool headerStored = true;
        for (int k = 0; k < 8; ++k) {
          const auto v = valueOf(curve[curveHeaderColumns[k]]);
          // The cast goes through int because a double outside the 16-bit range has no defined
          // direct conversion; 65535 ends as -1, the same sixteen bits.
          header[static_cast<std::size_t>(k)] = v ? static_cast<std::int16_t>(static_cast<int>(*v)) : 0;
          headerStored = headerStored && v.has_value();
        }
        const std::int64_t curCode = curve["CurCode"].asInteger();
        const auto points =
            db->query("SELECT * FROM CurveData WHERE CurCode = ? ORDER BY CurCode, CurDatXVal", {curCode});
        const auto distortion =
            db->query("SELECT * FROM CrvDistData WHERE CurCode = ? ORDER BY CurCode, CDDatXVal", {curCode});
        const auto hit = db->query("SELECT * FROM HitCurve WHERE CurCode = ? ORDER BY CurCode, HcCType", {curCode});
        auto& opened = w.opened[static_cast<std::size_t>(j - 1)];
        // CurveParam is read again by itself because the joined row also carries CCode and CType,
        // which are no part of the row to write back. The empty members are filled further down,
        // once the cells and tables are settled.
        opened.emplace(ResponseTest::OpenedCurve{
            {}, {}, {}, db->query("SELECT * FROM CurveParam WHERE CurCode = ?", {curCode}).front(), hit,
            inputSourceTable ? db->query("SELECT * FROM CrvInSrcData WHERE CurCode = ?", {curCode})
                             : std::vector<jet::Row>{},
            {}, {}});
        // A curve without a HitCurve row gets no information here and keeps the layout's headings
        // in row 0; with several rows the lowest HcCType counts, though all are kept for the save.
        if (!hit.empty()) {
          loadHitCurveParams(w.tables.curveInfoTable, static_cast<std::int16_t>(j), hit.front(), *db, w.testState);
          // The settings its header words hold read as the capture decoded
          // them; the label and source level stay those the test stored.
          if (headerStored) {
            const CurveInfoEntry decoded = decodeStoredHeader(header, static_cast<std::int16_t>(j), w.testState);
            CurveInfoEntry& entry = w.tables.curveInfoTable.entry(j);
            for (int field : {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14, 18, 19, 20}) entry.field(field) = decoded.field(field);
          }
          CurveInfoField& label = w.tables.curveInfoTable.entry(j).field(15);
          // Curve 2 named "Left" gets the label "2. Left"; a curve without a name keeps the label
          // loaded above.
          if (!name.empty()) label.text = std::to_string(j) + ". " + name;
          const std::string heading = label.text.value_or(std::string());
          w.curves.grid4.setTextMatrix(0, c + 1, heading);
          w.curves.grid6.setTextMatrix(0, c + 1, heading);
        }
        // A curve's columns are written afresh in both grids, as a capture
        // writes them: the layout's frequencies stay only in unused slots.
        for (GridModel* g : {&w.curves.grid4, &w.curves.grid6}) {
          ClearGridCol(*g, g->fixedRows(), c);
          ClearGridCol(*g, g->fixedRows(), c + 1);
        }
        const int m = std::min(static_cast<int>(points.size()), curvePointSlots);
        pointsLeftOut += static_cast<int>(points.size()) - m;
        GridModel& g4 = w.curves.grid4;
        // Rows are added, never taken away, so a short curve cannot cut off the points of a longer
        // one read before it.
        if (g4.rows() < g4.fixedRows() + m) g4.setRows(g4.fixedRows() + m);
        CurvePoints& buffer = w.tables.curveBuffer[static_cast<std::size_t>(j - 1)];
        // A curve whose stored header places every stored point takes the
        // capture's rows: each point at the place of its frequency (a point
        // the analyzer gave no value is not stored, and must not move the
        // points after it up a row), every frequency of the curve in its
        // column. Any other curve is written row after row, as it always was.
        const std::int16_t w0 = header[0];
        // Gives -1 when the frequency is null or equals none of the header's places exactly; there
        // is no tolerance or nearest match.
        auto placeOf = [&](const std::optional<double>& frequency) {
          if (frequency)
            for (int i = 0; i < pointCount(w0); ++i)
              if (pointFrequency(w0, i) == *frequency) return i;
          return -1;
        };
        // One point without a place turns placing off for the whole curve. With places 200, 300
        // and 400 and stored points at 200 and 400, the points go to rows 0 and 2, and row 1 shows
        // 300 without a level.
        bool placed = headerStored;
        for (int k = 0; k < m && placed; ++k)
          placed = placeOf(valueOf(points[static_cast<std::size_t>(k)]["CurDatXVal"])) >= 0;
        if (placed)
          for (int i = 0; i < pointCount(w0) && g4.fixedRows() + i < g4.rows(); ++i)
            g4.setTextMatrix(g4.fixedRows() + i, c, numberText(pointFrequency(w0, i)));
        for (int k = 0; k < m; ++k) {
          const jet::Row& p = points[static_cast<std::size_t>(k)];
          const jet::Value& x = p["CurDatXVal"];
          const jet::Value& y = p["CurDatYVal"];
          const int at = placed ? placeOf(valueOf(x)) : k;
          if (at >= curvePointSlots || g4.fixedRows() + at >= g4.rows()) continue;
          g4.setTextMatrix(g4.fixedRows() + at, c, storedValueText(x));
          g4.setTextMatrix(g4.fixedRows() + at, c + 1, storedValueText(y));
          buffer[static_cast<std::size_t>(at)] = {valueOf(x), valueOf(y)};
          // Two stored points at one frequency share a row: the cells show the later one, but both
          // rows are kept here, so an unedited cell sends both back on a save.
          opened->levels[g4.fixedRows() + at].stored.push_back(p);
        }
        GridModel& g6 = w.curves.grid6;
        const int d = static_cast<int>(distortion.size());
        if (g6.rows() < g6.fixedRows() + d) g6.setRows(g6.fixedRows() + d);
        for (int k = 0; k < d; ++k) {
          const jet::Row& p = distortion[static_cast<std::size_t>(k)];
          const jet::Value& x = p["CDDatXVal"];
          const jet::Value& y = p["CDDatYVal"];
          if (!x.isNull()) g6.setTextMatrix(g6.fixedRows() + k, c, storedValueText(x));
          if (!y.isNull()) g6.setTextMatrix(g6.fixedRows() + k, c + 1, storedValueText(y));
          opened->distortion[g6.fixedRows() + k].stored.push_back(p);
        }
        // The cells as they show the stored points.
        for (auto [grid, shown] : {std::pair{&g4, &opened->levels}, std::pair{&g6, &opened->distortion}})
          for (auto& [row, cells] : *shown) {
            // Read back from the grid because the saver compares with the grid's own text. It runs
            // after all points are written, so a shared row records the text it ended with.
            cells.frequency = grid->textMatrix(row, c);
            cells.value = grid->textMatrix(row, c + 1);
          }
      }
    }
    if (stored > kSlots || pointsLeftOut > 0) {
      leftOut = "only the first " + std::to_string(kSlots) + " curves and " + std::to_string(curvePointSlots) +
                " points of each curve are shown";
      if (stored > kSlots) leftOut += "; " + std::to_string(stored - kSlots) + " curve(s) left out";
      if (pointsLeftOut > 0) leftOut += "; " + std::to_string(pointsLeftOut) + " point(s) left out";
      leftOut += ".";
    }

    w.curves.list2.clear();
    for (int i = 1; i <= n; ++i) {
      const std::string label = w.tables.curveInfoTable.label(i);
      w.curves.list2.push_back({label, i});
      CurveCheckBox& box = w.graph.crLbl1[static_cast<std::size_t>(i - 1)];
      const std::string& name = names[static_cast<std::size_t>(i - 1)];
      box.caption = name.empty() ? label : std::to_string(i) + ". " + name;
      if (auto& opened = w.opened[static_cast<std::size_t>(i - 1)]) {
        // Taken here because label, information and header are now final; a copy made earlier
        // could differ from the tables and make the saver treat an untouched curve as replaced.
        opened->caption = box.caption;
        opened->info = w.tables.curveInfoTable.entry(i);
        opened->header = w.tables.curveHeaderTable.at(i);
      }
      box.visible = true;
      box.ticked = true;
    }
    // A row for each curve listed, as the capture writes them.
    writeCurveParamGrid(1, w.curves, w.tables.curveInfoTable, static_cast<std::int16_t>(n));
    SetRange3(w);
  } catch (const std::exception& e) {
    loadingFailure(ErrorInfo::from(e));
    return;
  }
  if (!leftOut.empty()) loadingFailure({0, leftOut});
}

}  // namespace orvalis::response
