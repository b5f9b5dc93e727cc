/*
 * Turns old curve records into office rows. The CurveParam row is added first, because its key
 * ties the HitCurve row and the CurveData points to the curve; without that key nothing more is
 * written, while later failures go to a PendingError that the caller reports. Callers fetch the
 * rows of a test code, map the old kind to a number and pass both on with the rules of their test.
 * The input/output curve takes a path of its own: its levels come from the test row, and the whole
 * curve is undone when none is present.
 */
#include "import/older/CurveImport.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "import/older/ImportSteps.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "jet/DbaseFolder.h"
#include "jet/Transaction.h"
#include "textcase/NameCase.h"

namespace orvalis::import {

namespace {

// Compares the whole upper-cased text with the table: "ss" gives 81, or 91 when iec is set. Only
// SS and RS differ between the two; "AI" is 95 for both.
std::int16_t kindFromTable(const std::string& kind, bool iec) {
  yieldToWindow();
  const std::string upper = names::upperName(kind);
  struct Entry {
    const char* kind;
    std::int16_t code;
  };
  // The array size must match the number of entries. A larger size would leave entries with a null
  // kind, which the comparison below cannot take.
  static constexpr std::array<Entry, 13> kTable = {{{"SG", 1},
                                                    {"AI", 95},
                                                    {"UN", 94},
                                                    {"IN", 96},
                                                    {"TR", 5},
                                                    {"SR", 6},
                                                    {"LO", 7},
                                                    {"UP", 8},
                                                    {"SS", 81},
                                                    {"RS", 82},
                                                    {"FG", 93},
                                                    {"RL", 12},
                                                    {"LV", 13}}};
  for (const auto& entry : kTable)
    if (upper == entry.kind) {
      if (iec && entry.code == 81) return 91;
      if (iec && entry.code == 82) return 92;
      return entry.code;
    }
  return 20;
}

// Neither an absent nor a negative value is ever written; the two rules part only at exactly 0,
// which fromZero lets through.
bool writesValue(const std::optional<double>& value, bool fromZero) {
  return value && (fromZero ? *value >= 0 : *value > 0);
}

}  // namespace

// The points of one curve added by one statement: numbers only, so nothing
// to check against a column size, and a statement run per point would cost
// more than the point itself (the points are most of what an old folder
// holds). A curve has at most 80 points, so the few texts (one per count of
// points) are each prepared once for the whole run.
void insertCurvePoints(jet::Connection& office, std::int64_t curCode, const std::vector<CurvePoint>& points) {
  if (points.empty()) return;
  static std::vector<std::string> texts;
  // Grown before the reference below is taken, since a resize may move the strings. Slot n - 1
  // holds the text for n points and stays empty until that count first comes.
  if (texts.size() < points.size()) texts.resize(points.size());
  std::string& sql = texts[points.size() - 1];
  if (sql.empty()) {
    sql = "INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal) VALUES (?, ?, ?)";
    for (std::size_t i = 1; i < points.size(); ++i) sql += ", (?, ?, ?)";
  }
  jet::Params params;
  params.reserve(points.size() * 3);
  const jet::Value curve(static_cast<long long>(curCode));
  for (const auto& point : points) {
    params.push_back(curve);
    params.push_back(jet::Value(point.x));
    params.push_back(jet::Value(point.y));
  }
  office.execute(sql, params);
}

// Works from the last digit to the first: "1C00" is 0 + 0 + 12 * 256 + 1 * 4096 = 7168. The result
// is never negative, since a sum above 0x7FFFFFFF ends in 0.
std::int32_t hexTextValue(const std::string& text) {
  std::uint64_t sum = 0, weight = 1;
  bool weightTooLarge = false;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    const char c = *it;
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return 0;
    if (digit != 0) {
      if (weightTooLarge) return 0;
      sum += static_cast<std::uint64_t>(digit) * weight;
      if (sum > 0x7FFFFFFFull) return 0;
    }
    // The weight stops growing at 16 to the 8th, so it cannot overflow however long the text is.
    // Zeros in front change nothing: "0000000000001C00" is still 7168, while any other digit that
    // far left gives 0.
    if (weight > 0x7FFFFFFFull) weightTooLarge = true;
    else weight *= 16;
  }
  return static_cast<std::int32_t>(sum);
}

std::int16_t oldCurveTypeCode(const std::string& kind) { return kindFromTable(kind, false); }
std::int16_t oldIECCurveTypeCode(const std::string& kind) { return kindFromTable(kind, true); }

// 80 points run evenly from 100 at index 0 to 8000 at index 79. 64 points run from 200 at index 0
// to 5600 at index 54, then take the uneven steps of kTop, 5800 at index 55 to 8000 at index 63.
// The index must stay within its layout, as kTop ends there.
int oldPointFrequency(bool eightyPoints, int index) {
  if (eightyPoints) return (index + 1) * 100;
  static constexpr std::array<int, 9> kTop = {5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
  if (index <= 54) return (index + 2) * 100;
  return kTop[index - 55];
}

std::int64_t insertImportedCurveParam(jet::Connection& office, std::int64_t tstCode, std::int16_t kind,
                                      bool inputOutput, const char* comment) {
  // One statement of fixed text with the fixed titles in it: the columns are
  // the table's own and every text fits, so nothing needs looking up or
  // checking for each of the tens of thousands of curves.
  static constexpr const char* kFrequencyCurve =
      "INSERT INTO CurveParam (TstCode, CurType, CurRef, CurXTitle, CurYTitle, CurZTitle, CurXMeas, CurYMeas, "
      "CurZMeas, CurPoint, CurOther, CurComment) VALUES (?, ?, 0, 'Frequency', 'Amplitude', NULL, 'Hz.', 'dB.', NULL, "
      "NULL, '', ?)";
  static constexpr const char* kInputOutputCurve =
      "INSERT INTO CurveParam (TstCode, CurType, CurRef, CurXTitle, CurYTitle, CurZTitle, CurXMeas, CurYMeas, "
      "CurZMeas, CurPoint, CurOther, CurComment) VALUES (?, ?, 0, 'Amplitude', 'Amplitude', NULL, 'dB.', 'dB.', NULL, "
      "NULL, '', ?)";
  office.execute(inputOutput ? kInputOutputCurve : kFrequencyCurve,
                 {jet::Value(static_cast<long long>(tstCode)), jet::Value(static_cast<int>(kind)), jet::Value(comment)});
  // Has to follow the insert directly: another insert on this connection in between could change
  // the key returned.
  return office.lastInsertKey();
}

void convertOldCurve(jet::Connection& office, const jet::Row& curve, std::int64_t tstCode, std::int16_t kind,
                     const OldCurveRules& rules, PendingError* pending) {
  std::int64_t curCode = 0;
  try {
    curCode = insertImportedCurveParam(office, tstCode, kind, false);
  } catch (const std::exception& e) {
    // No key: neither header codes nor points may attach to another curve.
    reportError(importErrorOf(e), {}, ". The curve and its points are not imported. Orvalis Test Code: " +
                                        std::to_string(tstCode));
    return;
  }
  PendingError ignored;
  PendingError& failed = pending ? *pending : ignored;
  // For "00020400" the flags are 0x20400: HcFlg1 gets the low word, 1024, and HcFlg2 the high
  // word, 2.
  const std::int32_t flags = hexTextValue(oldText(curve, "Flags1"));
  const std::int32_t flag1 = flags & 0xFFFF;
  try {
    std::vector<jet::Field> fields{{"CurCode", curCode}, {"HcCurType", kind}};
    if (const auto v = numericOf(oldValue(curve, "CType")); writesValue(v, rules.typeAndSourceFromZero))
      fields.push_back({"HcCType", numberValue(*v)});
    fields.push_back({"HcFlg1", flag1});
    fields.push_back({"HcFlg2", (flags & ~0xFFFF) / 65536});
    // Here -32768 alone marks a value to leave out; other negative headers are written, unlike the
    // columns that go through writesValue.
    for (const auto& [oldName, newName] : {std::pair{"hdr1", "HcHdr1"}, std::pair{"hdr2", "HcHdr2"}})
      if (const auto v = numericOf(oldValue(curve, oldName)); v && *v != -32768.0)
        fields.push_back({newName, numberValue(*v)});
    if (const auto v = numericOf(oldValue(curve, "SrcAmpl")); writesValue(v, rules.typeAndSourceFromZero))
      fields.push_back({"HcSrcAmp", numberValue(*v)});
    for (const auto& [oldName, newName] : {std::pair{"PeakVal", "HcPkVal"}, std::pair{"NoiseRed", "HcNsRed"},
                                           std::pair{"crvRMS", "HcCrvRms"}, std::pair{"CrvNum", "HcCNum"}})
      if (const auto v = numericOf(oldValue(curve, oldName)); writesValue(v, rules.levelsFromZero))
        fields.push_back({newName, numberValue(*v)});
    // A failure here does not stop the points: they need only curCode, which the CurveParam row
    // has already given.
    addRow(office, "HitCurve", fields, &failed);
  } catch (const std::exception& e) {
    failed.set(e);
  }
  // All three bits of the mask count: 0x0400 means 80 points, but 0x0C00 has a second bit set and
  // is read as 64.
  const bool eighty = (flag1 & 0x1C00) == 0x0400;
  const int count = eighty ? 80 : 64;
  std::vector<CurvePoint> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The levels lie at positions 13 to 92 or 13 to 76. The frequency comes from i and not from
    // the number of points kept, so a missing level leaves a gap and does not shift the ones after
    // it.
    const jet::Value level = oldValueAt(curve, 13 + static_cast<std::size_t>(i));
    if (isPresentLevel(level)) points.push_back({oldPointFrequency(eighty, i), *numericOf(level)});
  }
  try {
    insertCurvePoints(office, curCode, points);
  } catch (const std::exception& e) {
    failed.set(e);  // none of the points was added
  }
}

void writeInputOutputCurve(jet::Connection& office, const jet::Row& row, std::size_t firstPosition,
                           std::int64_t tstCode, std::int16_t kind) {
  try {
    // Opened before the CurveParam row is added, so the rollback below takes that row away too
    // when none of the nine levels is present.
    jet::Transaction curve(office);
    const std::int64_t curCode = insertImportedCurveParam(office, tstCode, kind, true, "Imported from Dos Orvados database");
    std::vector<CurvePoint> points;
    for (std::size_t i = 0; i < 9; ++i) {
      const jet::Value level = oldValueAt(row, firstPosition + i);
      if (isPresentLevel(level)) points.push_back({static_cast<int>(50 + 5 * i), *numericOf(level)});
    }
    insertCurvePoints(office, curCode, points);
    if (!points.empty()) curve.commit();
    else curve.rollback();
  } catch (const std::exception&) {
    // The savepoint is rolled back: no input/output curve without its points.
  }
}

// An empty result stands both for a test without curves and for a table that could not be read;
// the second is reported here, so the caller just goes on.
std::vector<const jet::Row*> curveRowsOf(jet::DbaseFolder& old, const char* table, const std::string& oldTestCode,
                                         const std::string& whose) {
  try {
    const auto curves = old.table(table);
    std::vector<const jet::Row*> rows = curves->rowsWhere("CrvCode", jet::Value(oldTestCode));
    for (const jet::Row* row : rows) reportUnreadableValues(*curves, *row, whose);
    return rows;
  } catch (const std::exception& e) {
    reportError(importErrorOf(e));
    return {};
  }
}

void importOldCurveTest(jet::DbaseFolder& old, jet::Connection& office, std::int64_t cliAidCode,
                        const std::string& oldAidCode, const std::string& oldTestCode, std::int64_t tstCode) {
  yieldToWindow();
  std::vector<const jet::Row*> curves;
  std::shared_ptr<const jet::DbaseTable> table;
  try {
    table = old.table("Curvs");
    curves = table->rowsWhere("CrvCode", jet::Value(oldTestCode));
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), "Cannot Import Curve Test. ",
                ". Orvados Test Code: " + oldTestCode + ". Orvalis Test Code: " + std::to_string(tstCode));
    return;
  }
  if (curves.empty()) return;
  writeOrvadosImportLog("Added - Single/Multi Curve Test: Aid Code: " + std::to_string(cliAidCode));
  PendingError pending;
  const std::string whose = oldAidTestPlace(oldAidCode, oldTestCode);
  for (const jet::Row* curve : curves) {
    if (pending.reportAndClear()) continue;
    reportUnreadableValues(*table, *curve, whose);
    // This test uses the plain codes, so SS stays 81, and kCurveTestRules leaves out sizes and
    // levels of exactly 0.
    const std::int16_t kind = oldCurveTypeCode(oldText(*curve, "crvType"));
    convertOldCurve(office, *curve, tstCode, kind, kCurveTestRules, &pending);
  }
  pending.reportAndClear();  // the last curve's failure is said too
}

}  // namespace orvalis::import
