// Storing the panel's ticked curves as one test of the client and aid the
// panel was opened for: the Test row, then per ticked curve its CurveParam
// row with the header words, its HitCurve codes and its points as the value
// grid shows them. One transaction: a failure stores nothing.
#include <algorithm>
#include "coupler/StoredCurveRows.h"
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

// HitCurve columns by curve information field, in the order they are written.
struct HitColumn {
  const char* column;
  int field;
  bool onlyNumbers;
};
constexpr HitColumn kHitColumns[] = {
    {"HcSignalType", 1, false}, {"HcDistStat", 2, false},   {"HcInsitu", 3, false},     {"HcRefMic", 4, false},
    {"HcSmooth", 5, false},     {"HcEnv", 6, false},        {"HcFiltering", 7, false},  {"HcLevelStat", 8, false},
    {"HcCurveVal", 9, false},   {"HcOesCorrect", 10, false}, {"HcEar", 11, false},      {"HcCrvModify", 12, false},
    {"HcSrcType", 13, false},   {"HcCicCorrect", 14, false}, {"HcBiasSrc", 21, false},  {"HcBiasFreq", 22, false},
    {"HcSrcAmp", 17, true},     {"HcNsRed", 20, true},      {"HcCrvRms", 19, true},     {"HcPkVal", 18, true},
    {"HcCurType", 15, false},   {"HcCType", 16, true}};

std::optional<double> numberOf(const Value& v) {
  if (v.isInteger()) return static_cast<double>(v.asInteger());
  if (v.isReal()) return v.asReal();
  if (v.isText()) return parseNumber(v.asText());
  return std::nullopt;
}

bool isNumberField(int field) { return field == 1 || field == 13 || (field >= 15 && field <= 22); }

// A code as its column stores it: the number columns take a number or nothing.
Value storedCode(int field, const Value& code) {
  if (!isNumberField(field) || !code.isText()) return code;
  if (const std::optional<double> n = numberOf(code)) {
    if (*n == static_cast<double>(static_cast<long long>(*n))) return Value(static_cast<long long>(*n));
    return Value(*n);
  }
  return Value();
}

// A grid cell as a stored value: 0 stays 0, others "##.##"; nullopt for an
// empty or non-numeric cell.
std::optional<double> cellValue(const std::string& cell) {
  if (cell.empty()) return std::nullopt;
  const std::optional<double> n = parseNumber(cell);
  if (!n) return std::nullopt;
  if (*n == 0) return 0.0;
  return parseNumber(formatNumber(*n, "##.##"));
}

void writeCurve(jet::Connection& db, const ControlPanel& panel, std::int64_t tstCode, int k) {
  const CurveInfoEntry& info = panel.tables.curveInfoTable.entry(k);
  const CurveHeaderWords& header = panel.tables.curveHeaderTable.at(k);
  std::vector<Field> curve{{"TstCode", tstCode},
                           {"CurType", storedCode(15, info.field(15).code)},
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
    if (c.onlyNumbers && !numberOf(code)) continue;
    codes.push_back({c.column, storedCode(c.field, code)});
  }
  db.insert("HitCurve", codes);

  const GridModel& g = panel.grid4;
  for (int r = g.fixedRows(); r < g.rows(); ++r) {
    const std::optional<double> x = cellValue(g.textMatrix(r, 2 * k - 2));
    if (!x) continue;
    const std::optional<double> y = cellValue(g.textMatrix(r, 2 * k - 1));
    if (!y) continue;
    db.insert("CurveData", {{"CurCode", curCode}, {"CurDatXVal", *x}, {"CurDatYVal", singlePrecisionValue(*y)}});
  }
}

// Whether curve k's columns of the value grid hold a point that a save stores.
bool curveHoldsPoints(const ControlPanel& panel, int k) {
  const GridModel& g = panel.grid4;
  for (int r = g.fixedRows(); r < g.rows(); ++r)
    if (cellValue(g.textMatrix(r, 2 * k - 2)) && cellValue(g.textMatrix(r, 2 * k - 1))) return true;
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
  try {
    if (!saveCPCurves(panel)) return false;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox("Sorry! Problem occured when saving data. " + ErrorInfo::from(e).description, BoxIcon::Exclamation,
               " Fail to Save");
    return false;
  }
  navigator::postSaveOutlineRefresh(panel.aidCode);
  messageBox(" The Test is saved successfully(Only marked curves are saved).");
  return true;
}

}  // namespace orvalis::controlpanel
