// The stored form of a coupler test's curves: per curve a CurveParam row with
// the curve's header words, its points in CurveData, its distortion points in
// CrvDistData and its header codes in HitCurve; input/output curves as
// CurveParam rows with their points. Written once, when a test is first
// saved, and read back by the openers of stored tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jet/Connection.h"
#include "shell/helpers/GridModel.h"
#include "coupler/CouplerTestState.h"

namespace orvalis {

// The CurveParam columns of a curve's eight header words, in word order.
// Every writer and reader of stored curves names them from here.
inline constexpr const char* curveHeaderColumns[8] = {"curfxflag0",  "CurFxFlag1",      "CurFxtime0", "CurFxtime1",
                                                      "CurFxSrcAmp", "CurFxHighestVal", "CurFxRMS",   "CurFxNoiseRed"};

// The HitCurve columns of the curve information fields 1 to 22, in field
// order. Every writer of a curve's codes names them from here.
inline constexpr const char* hitCurveColumns[curveInfoFields] = {
    "HcSignalType", "HcDistStat", "HcInsitu", "HcRefMic", "HcSmooth", "HcEnv", "HcFiltering", "HcLevelStat",
    "HcCurveVal", "HcOesCorrect", "HcEar", "HcCrvModify", "HcSrcType", "HcCicCorrect", "HcCurType", "HcCType",
    "HcSrcAmp", "HcPkVal", "HcCrvRms", "HcNsRed", "HcBiasSrc", "HcBiasFreq"};

// A curve information code as its column stores it: the number fields (1, 13
// and 15 to 22) take a text that reads as a number as that number (a whole
// one as a whole number), and any other text as nothing; the other fields
// keep the code as it is.
jet::Value storedCurveCode(int field, const jet::Value& code);

// A grid cell as a stored point value, to two decimals ("##.##", halves away
// from zero): a value whose two decimals round to zero is stored as 0;
// nullopt for an empty or non-numeric cell.
std::optional<double> storedPointValue(const std::string& cell);

// How one kind of coupler test stores its curves.
struct CurveSaverKind {
  std::int16_t ioCurveType = 80;        // CurType of the input/output curve
  std::string measuredYMeas = " dB.";   // CurYMeas of measured curves
  std::string ioMeas = " dB.";          // CurXMeas and CurYMeas of the input/output curve
  bool distortionRows = true;
  // Input/output curves kept as column pairs of the input/output grid: the
  // CurType and the input column (the output is the next). Written before
  // the general input/output curve, whose pair is then columns 0 and 1.
  std::vector<std::pair<std::int16_t, int>> ioCurvePairs;
  // Input/output rows stored as the analyzer's pairs: a row with an output
  // and no input keeps the output; measured points to two decimals.
  bool ioPairPoints = false;
  // Measured and distortion rows with a frequency but no value are stored
  // with an empty value column, so a reopened test shows the same blank.
  bool blankValueRows = false;
};
CurveSaverKind ansi87CurveSaver();  // ANSI S3.22-1987 and ACIC
CurveSaverKind ansi92CurveSaver();
CurveSaverKind iecCurveSaver();     // IEC 118-7 and JIS
CurveSaverKind ansi96CurveSaver();  // ANSI S3.22-1996: five input/output curves, no distortion

// The generic columns of a new Test row. The client and the hearing aid are
// those the test window was opened for.
struct NewTestRow {
  std::optional<std::int64_t> cliCode;
  std::optional<std::int64_t> cliAidCode;
  std::int32_t testType = 0;
  std::string date;  // in the general date format
  std::string time;  // in the general time format
  std::optional<std::int64_t> perCode;
  std::optional<std::int64_t> insCode;
  std::string comment;  // written only when not empty
};

// Where the points come from: the test window's grids.
struct CurveGridSources {
  const GridModel* ioGrid = nullptr;          // column 0 input, column 1 output
  const GridModel* curveDataGrid = nullptr;   // per curve a frequency and a level column
  const GridModel* distortionGrid = nullptr;  // same pairs
  const GridModel* ioPairGrid = nullptr;      // the column pairs of `ioCurvePairs`
};

// Adds the Test row and returns its key.
std::int64_t insertTestRow(jet::Connection& db, const NewTestRow& row);

// Writes the curve rows of test `tstCode`: the input/output curve when the
// sources name an input/output grid, then every curve in `curveNumbers` (entries of the tables, in
// that order).
void writeCouplerCurves(jet::Connection& db, std::int64_t tstCode, const CurveSaverKind& kind,
                        const CurveTables& tables, const std::vector<int>& curveNumbers,
                        const CurveGridSources& grids);

// A new coupler test in one transaction: the Test row, then whatever
// `writeParameters` adds (HitTest and its parameter row), then the curves;
// its key. Written only while the row's client and aid are as the window
// showed them (db::writeTestAsFiled): otherwise the box says what another
// user did and nothing comes back. On failure nothing is stored and the
// error is thrown on.
std::optional<std::int64_t> saveNewCouplerTest(
    jet::Connection& db, const NewTestRow& row, const CurveSaverKind& kind, const CurveTables& tables,
    const std::vector<int>& curveNumbers, const CurveGridSources& grids,
    const std::function<void(jet::Connection&, std::int64_t)>& writeParameters = {});

// What a coupler-test window shows of a stored test's Test row that a person
// can change there: the comment, the operator and the analyzer chosen.
struct StoredTestHeader {
  std::string comment;
  std::optional<std::int64_t> perCode, insCode;
};
// Saving a stored coupler test again writes what changed of its header: the
// comment when the box holds text other than the stored one (an emptied box
// leaves the stored comment), the operator and the analyzer when another
// was chosen; nothing else of the test. False when another user has deleted
// the test meanwhile: the box says so and nothing is written.
bool updateStoredTestHeader(jet::Connection& db, std::int64_t tstCode, const StoredTestHeader& shown);
// Whether the save would write anything of `shown` (updateStoredTestHeader).
// Throws jet::DbError.
bool storedTestHeaderChanged(jet::Connection& db, std::int64_t tstCode, const StoredTestHeader& shown);

// A stored curve as the openers read it.
struct StoredCurve {
  std::int64_t curCode = 0;
  std::optional<std::int64_t> curType;
  std::string cType;  // the curve kind's name, empty when CurveType has none
  CurveHeaderWords header{};
  // Whether the save kept the curve's eight header words (a test written by
  // an older program or an import may hold none).
  bool headerStored = false;
  std::vector<CurvePoint> points;       // ascending frequency
  std::vector<CurvePoint> distortion;   // ascending frequency
  std::optional<jet::Row> hitCurve;
};

// The curves of a test in ascending CurType, with points, distortion points and
// HitCurve row. Curves of type `skipDetailsOf` (the input/output curve) come
// without distortion points and header codes.
std::vector<StoredCurve> readCouplerCurves(jet::Connection& db, std::int64_t tstCode,
                                           std::optional<std::int16_t> skipDetailsOf = std::nullopt);

// Where a test window puts a stored curve, by its CurType.
enum class StoredCurveRole { Graph, InputOutput, Other };

// The curves of a stored test as a test window takes them, in CurType order:
// the graph curves (numbered 1, 2, ... by their place here) and the
// input/output curves apart; `total` counts every stored curve.
struct WindowCurves {
  std::vector<StoredCurve> graph;
  std::vector<StoredCurve> inputOutput;
  int total = 0;
};

// Reads the curves of test `tstCode` for a window with `graphCurveBoxes`
// curve boxes. A test with more graph curves than that, or a curve with more
// points than the curve buffer or more distortion points than the distortion
// grid holds, is damaged: the read throws a numbered "Subscript out of range"
// error (9) before the window shows any of it, and the opener reports it in
// its failure box.
WindowCurves readWindowCurves(jet::Connection& db, std::int64_t tstCode, std::optional<std::int16_t> skipDetailsOf,
                              int graphCurveBoxes, const std::function<StoredCurveRole(std::int64_t curType)>& roleOf);

}  // namespace orvalis
