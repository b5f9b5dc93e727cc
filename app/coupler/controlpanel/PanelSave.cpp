// Storing the panel's ticked curves as one test of the client and aid the
// panel was opened for: the Test row, then per ticked curve its CurveParam
// row with the header words, its HitCurve codes and its points as the value
// grid shows them. One transaction: a failure stores nothing.
#include <algorithm>
#include "coupler/StoredCurveRows.h"
#include "coupler/StoredNumbers.h"
#include <exception>

#include "coupler/controlpanel/ControlPanel.h"
#include "db/OfficeDatabaseFile.h"
#include "db/TestFiling.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::controlpanel {

namespace {

using jet::Field;
using jet::Value;

// The curve information fields written to HitCurve, in the order they are
// written; some only when they hold a number.
struct HitColumn {
  int field;
  bool onlyNumbers;
};
constexpr HitColumn kHitColumns[] = {
    {1, false},  {2, false},  {3, false},  {4, false},  {5, false},  {6, false},  {7, false},  {8, false},
    {9, false},  {10, false}, {11, false}, {12, false}, {13, false}, {14, false}, {21, false}, {22, false},
    {17, true},  {20, true},  {19, true},  {18, true},  {15, false}, {16, true}};

void writeCurve(jet::Connection& db, const ControlPanel& panel, std::int64_t tstCode, int k) {
  const CurveInfoEntry& info = panel.tables.curveInfoTable.entry(k);
  const CurveHeaderWords& header = panel.tables.curveHeaderTable.at(k);
  std::vector<Field> curve{{"TstCode", tstCode},
                           {"CurType", storedCurveCode(15, info.field(15).code)},
                           {"CurRef", 0},
                           {"CurXTitle", "Frequency"},
                           {"CurYTitle", "Amplitude"},
                           {"CurXMeas", "Hz."},
                           {"CurYMeas", "dB."},
                           {"CurOther", ""},
                           {"CurComment", ""}};
  for (int i = 0; i < 8; ++i) curve.push_back({curveHeaderColumns[i], static_cast<int>(header[static_cast<std::size_t>(i)])});
  const std::int64_t curCode = db.insert("CurveParam", curve);

  std::vector<Field> codes{{"CurCode", curCode}};
  for (const HitColumn& c : kHitColumns) {
    const Value& code = info.field(c.field).code;
    if (c.onlyNumbers && !storedNumber(code)) continue;
    codes.push_back({hitCurveColumns[c.field - 1], storedCurveCode(c.field, code)});
  }
  db.insert("HitCurve", codes);

  const GridModel& g = panel.grid4;
  for (int r = g.fixedRows(); r < g.rows(); ++r) {
    const std::optional<double> x = storedPointValue(g.textMatrix(r, 2 * k - 2));
    if (!x) continue;
    const std::optional<double> y = storedPointValue(g.textMatrix(r, 2 * k - 1));
    if (!y) continue;
    db.insert("CurveData", {{"CurCode", curCode}, {"CurDatXVal", *x}, {"CurDatYVal", singlePrecisionValue(*y)}});
  }
}

// Whether curve k's columns of the value grid hold a point that a save stores.
bool curveHoldsPoints(const ControlPanel& panel, int k) {
  const GridModel& g = panel.grid4;
  for (int r = g.fixedRows(); r < g.rows(); ++r)
    if (storedPointValue(g.textMatrix(r, 2 * k - 2)) && storedPointValue(g.textMatrix(r, 2 * k - 1))) return true;
  return false;
}

std::vector<int> tickedCurves(const ControlPanel& panel) {
  std::vector<int> curves;
  for (int k = 1; k <= kCurves; ++k)
    if (panel.crLbl1[static_cast<std::size_t>(k - 1)].ticked) curves.push_back(k);
  return curves;
}

}  // namespace

std::optional<std::int64_t> saveCPCurves(ControlPanel& panel) {
  HourglassScope busy;
  auto db = db::currentDatabase();
  const LocalDateTime now = programClock().now();
  const db::TestFiling filing = panel.aidCode ? db::TestFiling::newAidTest(panel.clientCode, *panel.aidCode)
                                : panel.clientCode ? db::TestFiling::newClientTest(*panel.clientCode)
                                                   : db::TestFiling{};
  std::int64_t tst = 0;
  const bool written = db::writeTestAsFiled(*db, filing, [&] {
    tst = db->insert("Test", {{"TstDate", isoDateText(now)},
                              {"TstTime", isoTimeText(now)},
                              {"TstTypeNo", static_cast<int>(panel.testState)},
                              {"CliAidCode", Value(panel.aidCode)},
                              {"CliCode", Value(panel.clientCode)}});
    for (int k : tickedCurves(panel)) writeCurve(*db, panel, tst, k);
  });
  if (!written) return std::nullopt;
  navigator::testMenuState().currentTestCode = tst;
  return tst;
}

bool SaveCPTest(ControlPanel& panel) {
  const std::vector<int> ticked = tickedCurves(panel);
  if (ticked.empty()) {
    messageBox("there are no curves selected to save. ");
    return false;
  }
  // Marked slots the analyzer never filled are no test: nothing is stored.
  if (std::none_of(ticked.begin(), ticked.end(), [&](int k) { return curveHoldsPoints(panel, k); })) {
    messageBox("there are no measurements to save. ");
    return false;
  }
  std::optional<std::int64_t> saved;
  try {
    saved = saveCPCurves(panel);
    if (!saved) return false;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox("Sorry! Problem occured when saving data. " + ErrorInfo::from(e).description, BoxIcon::Exclamation,
               " Fail to Save");
    return false;
  }
  navigator::testMenuFollowsSave({*saved, panel.clientCode, panel.aidCode});
  messageBox(" The Test is saved successfully(Only marked curves are saved).");
  return true;
}

}  // namespace orvalis::controlpanel
