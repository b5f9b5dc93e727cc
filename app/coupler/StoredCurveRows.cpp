#include "coupler/StoredCurveRows.h"

#include "db/TestFiling.h"
#include "coupler/StoredNumbers.h"
#include "shell/TextConversion.h"
#include "coupler/StoredCurveInfo.h"
#include "shell/helpers/NumberedError.h"

namespace orvalis {

namespace {

using jet::Field;
using jet::Value;

bool isNumberField(int field) {
  return field == 1 || field == 13 || (field >= 15 && field <= 22);
}

std::optional<double> cellNumber(const GridModel& grid, int row, int col) {
  if (row >= grid.rows() || col >= grid.cols()) return std::nullopt;
  return parseNumber(grid.textMatrix(row, col));
}

std::int64_t insertCurveParam(jet::Connection& db, std::int64_t tstCode, std::optional<std::int64_t> curType,
                              const char* xTitle, const char* yTitle, const std::string& xMeas,
                              const std::string& yMeas, const CurveHeaderWords* header) {
  std::vector<Field> fields{{"TstCode", tstCode},      {"CurRef", 0},         {"CurXTitle", xTitle},
                            {"CurYTitle", yTitle},     {"CurXMeas", xMeas},  {"CurYMeas", yMeas},
                            {"CurOther", ""},          {"CurComment", ""},   {"CurDel", false}};
  if (curType) fields.push_back({"CurType", *curType});
  if (header) {
    for (int i = 0; i < 8; ++i) fields.push_back({curveHeaderColumns[i], static_cast<int>((*header)[static_cast<std::size_t>(i)])});
  }
  return db.insert("CurveParam", fields);
}

// How a stored point's values are rounded before they are written.
enum class PointRounding { AsShown, IOPair, TwoDecimals };

void insertPoints(jet::Connection& db, const char* table, const char* xColumn, const char* yColumn,
                  std::int64_t curCode, const GridModel& grid, int xCol, int yCol,
                  PointRounding rounding = PointRounding::AsShown, bool blankValueRows = false) {
  for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
    std::optional<double> x = cellNumber(grid, row, xCol);
    std::optional<double> y = cellNumber(grid, row, yCol);
    if (rounding == PointRounding::IOPair) {
      // The output decides whether the point exists; a missing input stays null.
      if (!y) continue;
      Value input;
      if (x) input = roundToEvenWhole(*x);
      db.insert(table, {{"CurCode", curCode}, {xColumn, input}, {yColumn, singlePrecisionValue(*y)}});
      continue;
    }
    if (x && !y && blankValueRows) {
      db.insert(table, {{"CurCode", curCode}, {xColumn, *x}, {yColumn, Value()}});
      continue;
    }
    if (!x || !y) continue;
    if (rounding == PointRounding::TwoDecimals) {
      x = storedPointValue(grid.textMatrix(row, xCol));
      y = storedPointValue(grid.textMatrix(row, yCol));
    }
    db.insert(table, {{"CurCode", curCode}, {xColumn, *x}, {yColumn, *y}});
  }
}

}  // namespace

Value storedCurveCode(int field, const Value& code) {
  if (!isNumberField(field) || !code.isText()) return code;
  if (const std::optional<double> n = storedNumber(code)) {
    if (*n == static_cast<double>(static_cast<long long>(*n))) return Value(static_cast<long long>(*n));
    return Value(*n);
  }
  return Value();
}

std::optional<double> storedPointValue(const std::string& cell) {
  if (cell.empty()) return std::nullopt;
  const std::optional<double> n = parseNumber(cell);
  if (!n) return std::nullopt;
  if (*n == 0) return 0.0;
  return parseNumber(formatNumber(*n, "##.##")).value_or(0.0);
}

CurveSaverKind ansi87CurveSaver() {
  // The points are kept as the analyzer gave them and the window shows them
  // (hundredths of a dB), not cut to one decimal: the second visit reads and
  // draws what the first showed.
  return {.ioCurveType = 80, .measuredYMeas = " dB.", .ioMeas = " dB.", .distortionRows = true};
}
CurveSaverKind ansi92CurveSaver() {
  return {.ioCurveType = 60, .measuredYMeas = "dB.", .ioMeas = "dB.", .distortionRows = false};
}
CurveSaverKind iecCurveSaver() {
  CurveSaverKind kind{.ioCurveType = 90, .measuredYMeas = " dB.", .ioMeas = " dB.", .distortionRows = true};
  // The output decides whether an I/O row is stored, and measured points keep two decimals.
  kind.ioPairPoints = true;
  kind.blankValueRows = true;
  return kind;
}
CurveSaverKind ansi96CurveSaver() {
  CurveSaverKind kind{.ioCurveType = 75, .measuredYMeas = "dB.", .ioMeas = "dB.", .distortionRows = false};
  for (int n = 1; n <= 5; ++n) kind.ioCurvePairs.push_back({static_cast<std::int16_t>(69 + n), 2 * n});
  kind.ioPairPoints = true;
  return kind;
}

std::int64_t insertTestRow(jet::Connection& db, const NewTestRow& row) {
  std::vector<Field> fields{{"CliCode", Value(row.cliCode)},
                            {"CliAidCode", Value(row.cliAidCode)},
                            {"TstTypeNo", static_cast<int>(row.testType)},
                            {"TstDate", row.date},
                            {"TstTime", row.time},
                            {"PerCode", Value(row.perCode)},
                            {"InsCode", Value(row.insCode)},
                            {"TstDel", false}};
  if (!row.comment.empty()) fields.push_back({"TstComment", row.comment});
  return db.insert("Test", fields);
}

void writeCouplerCurves(jet::Connection& db, std::int64_t tstCode, const CurveSaverKind& kind,
                        const CurveTables& tables, const std::vector<int>& curveNumbers,
                        const CurveGridSources& grids) {
  if (!kind.ioCurvePairs.empty() && grids.ioPairGrid) {
    for (const auto& [curType, inputCol] : kind.ioCurvePairs) {
      const std::int64_t io = insertCurveParam(db, tstCode, curType, "Input Amp.", "output Amp.", kind.ioMeas,
                                               kind.ioMeas, nullptr);
      insertPoints(db, "CurveData", "CurDatXVal", "CurDatYVal", io, *grids.ioPairGrid, inputCol, inputCol + 1,
                   PointRounding::IOPair);
    }
  }
  if (grids.ioGrid) {
    const std::int64_t io =
        insertCurveParam(db, tstCode, kind.ioCurveType, "Input Amp.", "output Amp.", kind.ioMeas, kind.ioMeas, nullptr);
    insertPoints(db, "CurveData", "CurDatXVal", "CurDatYVal", io, *grids.ioGrid, 0, 1,
                 kind.ioPairPoints ? PointRounding::IOPair : PointRounding::AsShown);
  }
  for (int c : curveNumbers) {
    const CurveInfoEntry& info = tables.curveInfoTable.entry(c);
    const std::optional<double> type = storedNumber(info.field(15).code);
    const std::optional<std::int64_t> curType =
        type ? std::optional<std::int64_t>(static_cast<std::int64_t>(*type)) : std::nullopt;
    const CurveHeaderWords& header = tables.curveHeaderTable.at(c);
    const std::int64_t curCode =
        insertCurveParam(db, tstCode, curType, "Frequency", "Amplitude", "Hz.", kind.measuredYMeas, &header);

    std::vector<Field> codes{{"CurCode", curCode}};
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21, 22})
      codes.push_back({hitCurveColumns[k - 1], storedCurveCode(k, info.field(k).code)});
    for (int k : {17, 20, 19, 18, 15, 16}) {
      if (storedNumber(info.field(k).code)) codes.push_back({hitCurveColumns[k - 1], storedCurveCode(k, info.field(k).code)});
    }
    db.insert("HitCurve", codes);

    const int xCol = 2 * (c - 1);
    if (grids.curveDataGrid)
      insertPoints(db, "CurveData", "CurDatXVal", "CurDatYVal", curCode, *grids.curveDataGrid, xCol, xCol + 1,
                   kind.ioPairPoints ? PointRounding::TwoDecimals : PointRounding::AsShown,
                   kind.blankValueRows);
    if (kind.distortionRows && grids.distortionGrid)
      insertPoints(db, "CrvDistData", "CDDatXVal", "CDDatYVal", curCode, *grids.distortionGrid, xCol, xCol + 1,
                   PointRounding::AsShown, kind.blankValueRows);
  }
}

std::optional<std::int64_t> saveNewCouplerTest(
    jet::Connection& db, const NewTestRow& row, const CurveSaverKind& kind, const CurveTables& tables,
    const std::vector<int>& curveNumbers, const CurveGridSources& grids,
    const std::function<void(jet::Connection&, std::int64_t)>& writeParameters) {
  db::TestFiling filing;
  if (row.cliAidCode) filing = db::TestFiling::newAidTest(row.cliCode, *row.cliAidCode);
  else if (row.cliCode) filing = db::TestFiling::newClientTest(*row.cliCode);
  std::int64_t tstCode = 0;
  const bool written = db::writeTestAsFiled(db, filing, [&] {
    tstCode = insertTestRow(db, row);
    if (writeParameters) writeParameters(db, tstCode);
    writeCouplerCurves(db, tstCode, kind, tables, curveNumbers, grids);
  });
  if (!written) return std::nullopt;
  return tstCode;
}

namespace {

// The columns of the stored Test row that `shown` changes.
std::vector<jet::Field> changedHeaderFields(jet::Connection& db, std::int64_t tstCode, const StoredTestHeader& shown) {
  std::vector<jet::Field> fields;
  const auto rows = db.query("SELECT TstComment, PerCode, InsCode FROM Test WHERE TstCode = ?", {tstCode});
  if (rows.empty()) return fields;
  const jet::Row& row = rows.front();
  const auto code = [](const jet::Value& v) {
    return v.isNull() ? std::nullopt : std::optional<std::int64_t>(v.asInteger());
  };
  const jet::Value& comment = row.at(0);
  if (!shown.comment.empty() && (comment.isNull() || comment.asText() != shown.comment))
    fields.push_back({"TstComment", shown.comment});
  if (code(row.at(1)) != shown.perCode) fields.push_back({"PerCode", jet::Value(shown.perCode)});
  if (code(row.at(2)) != shown.insCode) fields.push_back({"InsCode", jet::Value(shown.insCode)});
  return fields;
}

}  // namespace

bool updateStoredTestHeader(jet::Connection& db, std::int64_t tstCode, const StoredTestHeader& shown) {
  return db::writeTestAsFiled(db, db::TestFiling::storedTestOf(tstCode), [&] {
    const std::vector<jet::Field> fields = changedHeaderFields(db, tstCode, shown);
    if (!fields.empty()) db.update("Test", fields, "TstCode", tstCode);
  });
}

bool storedTestHeaderChanged(jet::Connection& db, std::int64_t tstCode, const StoredTestHeader& shown) {
  return !changedHeaderFields(db, tstCode, shown).empty();
}

std::vector<StoredCurve> readCouplerCurves(jet::Connection& db, std::int64_t tstCode,
                                           std::optional<std::int16_t> skipDetailsOf) {
  std::vector<StoredCurve> curves;
  const std::vector<jet::Row> rows = db.query(
      "SELECT CurveParam.*, CurveType.CType AS CType FROM CurveParam "
      "LEFT JOIN CurveType ON CurveType.CCode = CurveParam.CurType "
      "WHERE CurveParam.TstCode = ? ORDER BY CurveParam.CurType, CurveParam.CurCode",
      {tstCode});
  for (const jet::Row& r : rows) {
    StoredCurve curve;
    curve.curCode = r["CurCode"].asInteger();
    if (!r["CurType"].isNull()) curve.curType = r["CurType"].asInteger();
    curve.cType = r["CType"].asText();
    curve.headerStored = true;
    for (int i = 0; i < 8; ++i) {
      curve.header[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(r[curveHeaderColumns[i]].asInteger(0));
      curve.headerStored = curve.headerStored && !r[curveHeaderColumns[i]].isNull();
    }
    for (const jet::Row& p : db.query("SELECT CurDatXVal, CurDatYVal FROM CurveData WHERE CurCode = ? "
                                      "ORDER BY CurCode, CurDatXVal",
                                      {curve.curCode})) {
      curve.points.push_back({p.at(0).isNull() ? std::nullopt : std::optional<double>(p.at(0).asReal()),
                              p.at(1).isNull() ? std::nullopt : std::optional<double>(p.at(1).asReal())});
    }
    const bool details = !(skipDetailsOf && curve.curType && *curve.curType == *skipDetailsOf);
    if (details) {
      for (const jet::Row& p : db.query("SELECT CDDatXVal, CDDatYVal FROM CrvDistData WHERE CurCode = ? "
                                        "ORDER BY CurCode, CDDatXVal",
                                        {curve.curCode})) {
        // A distortion value stored empty comes back empty, not as 0.
        curve.distortion.push_back({p.at(0).isNull() ? std::nullopt : std::optional<double>(p.at(0).asReal()),
                                    p.at(1).isNull() ? std::nullopt : std::optional<double>(p.at(1).asReal())});
      }
      const std::vector<jet::Row> hit =
          db.query("SELECT * FROM HitCurve WHERE CurCode = ? ORDER BY CurCode, HcCType", {curve.curCode});
      if (!hit.empty()) curve.hitCurve = hit.front();
    }
    curves.push_back(std::move(curve));
  }
  return curves;
}

WindowCurves readWindowCurves(jet::Connection& db, std::int64_t tstCode, std::optional<std::int16_t> skipDetailsOf,
                              int graphCurveBoxes, const std::function<StoredCurveRole(std::int64_t curType)>& roleOf) {
  constexpr long subscriptOutOfRange = 9;
  WindowCurves curves;
  for (StoredCurve& curve : readCouplerCurves(db, tstCode, skipDetailsOf)) {
    ++curves.total;
    switch (roleOf(curve.curType.value_or(0))) {
      case StoredCurveRole::Graph:
        if (static_cast<int>(curves.graph.size()) >= graphCurveBoxes ||
            curve.points.size() > static_cast<std::size_t>(curvePointSlots) ||
            curve.distortion.size() > static_cast<std::size_t>(distortionPointSlots))
          throw NumberedError(subscriptOutOfRange, "Subscript out of range");
        curves.graph.push_back(std::move(curve));
        break;
      case StoredCurveRole::InputOutput: curves.inputOutput.push_back(std::move(curve)); break;
      case StoredCurveRole::Other: break;
    }
  }
  return curves;
}

}  // namespace orvalis
