/*
 * Writes a directional test held in memory as rows of five linked tables and rebuilds it from
 * them. Saving passes keys downwards: the test's key goes into the polar row, that row's key into
 * the curve rows and a curve's key into its points, all inside the callback given to the filing
 * call; only afterwards are the session, the coupler state and the test menu marked. Reading fills
 * local copies and hands them over at the end, so a failure half way leaves the caller's data
 * alone. Both directions turn exceptions into an error box and a 0 or false result.
 */
#include "coupler/directional/PolarTestStore.h"
#include "ansisession/AnsiSession.h"

#include <exception>
#include <string>

#include "coupler/CouplerTestState.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "db/TestFiling.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/NumberedError.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuState.h"
#include "shell/TextCut.h"

namespace orvalis::directional {

namespace {

using jet::Field;
using jet::Row;
using jet::Value;

// Inserts parents before children, because db.insert returns the key that the child rows must
// carry. It is run as the callback of writeTestAsFiled and changes neither the session nor the
// owner, so a failed write has nothing to undo in memory.
std::int64_t insertTestRows(jet::Connection& db, const PolarTestSession& s, const PolarTestOwner& owner,
                            const LocalDateTime& now) {
  // A client code of 0 or less is written as Null, not as a number. The comment goes both here and
  // into the polar row; when reading, the polar row's copy wins unless it is Null.
  const std::int64_t tst = db.insert("Test", {{"TstUser", owner.operatorName},
                                              {"TstTypeNo", static_cast<int>(kDirectionalTestKind)},
                                              {"TstDate", isoDateText(now)},
                                              {"TstTime", isoTimeText(now)},
                                              {"CliAidCode", Value(owner.aidCode)},
                                              {"CliCode", owner.clientCode > 0 ? Value(owner.clientCode) : Value()},
                                              {"TstComment", s.Comments},
                                              {"TstDel", false}});
  // STATE is written as it stands before the save is marked, so a new session's row holds 0, not
  // 2. openExistingPolarTest therefore sets the stored state itself after reading.
  const std::int64_t polar = db.insert("PolarTest", {{"TstCode", Value(tst)},
                                                     {"isEmpty", s.isEmpty},
                                                     {"STATE", static_cast<int>(s.STATE)},
                                                     {"polarPlotSignal", static_cast<int>(s.polarPlotSignal)},
                                                     {"polarPlotType", static_cast<int>(s.polarPlotType)},
                                                     {"polarPlotMode", static_cast<int>(s.polarPlotMode)},
                                                     {"Comments", s.Comments},
                                                     {"selOperator", static_cast<int>(s.selOperator)},
                                                     {"selAnalyzer", static_cast<int>(s.selAnalyzer)},
                                                     {"selectedEar", static_cast<int>(s.SelectedEar)},
                                                     {"CurveLabel1", s.CurveLabel[0]},
                                                     {"CurveLabel2", s.CurveLabel[1]},
                                                     {"CurveLabel3", s.CurveLabel[2]},
                                                     {"CurveLabel4", s.CurveLabel[3]},
                                                     {"CurveLabel5", s.CurveLabel[4]}});
  for (int n = 0; n < kPolarCurves; ++n) {
    const PolarCurve& c = s.polarCurves[static_cast<std::size_t>(n)];
    const PolarDifference& d = s.polarDifferences[static_cast<std::size_t>(n)];
    // An empty curve gets no row, and its difference is left out with it. Because curveNo keeps
    // the array index, gaps survive: with curves 0 and 3 measured, two rows numbered 0 and 3 are
    // written and each returns to its own place.
    if (c.isEmpty) continue;
    const std::int64_t curveCode = db.insert(
        "PolarTestCurves",
        {{"PolarTstCode", Value(polar)}, {"curveNo", n},
         {"isEmpty", c.isEmpty}, {"isGain", c.isGain},
         {"polarPlotMode", static_cast<int>(c.polarPlotMode)}, {"polarPlotType", static_cast<int>(c.polarPlotType)},
         {"polarPlotSignal", static_cast<int>(c.polarPlotSignal)}, {"isInStimulousMode", c.isInStimulousMode},
         {"srcFilter", static_cast<int>(c.srcFilter)}, {"srcLevel", static_cast<int>(c.srcLevel)},
         {"srcType", static_cast<int>(c.srcType)}, {"testFrequency", static_cast<int>(c.testFrequency)},
         {"NoiseReduction", static_cast<int>(c.noiseReduction)}, {"Resolution", static_cast<int>(c.resolution)},
         {"isEmptyDifference", d.isEmptyDifference}, {"ForwardAngle", static_cast<int>(d.ForwardAngle)},
         {"ReverseAngle", static_cast<int>(d.ReverseAngle)}, {"startDelay", static_cast<int>(d.startDelay)},
         {"measurementDelay", static_cast<int>(d.measurementDelay)}});
    for (const PolarPoint& p : c.anglePoints) {
      // Only points with both an angle and an output are stored. Gaps inside the array are not
      // kept: points at indexes 0 and 5 come back at 0 and 1, in order of angle.
      if (!p.present()) continue;
      db.insert("PolarTestCurveData", {{"PolarTstCurvesCode", Value(curveCode)}, {"curveNo", n},
                                       {"Angle", static_cast<int>(p.Angle)}, {"Output", singlePrecisionValue(p.output)}});
    }
    // This has to stay after the angle points, since the skip ends the work for this curve and a
    // curve without a difference still needs its points stored.
    if (d.isEmptyDifference) continue;
    for (const DifferencePoint& p : d.frequencyPoints) {
      if (!p.present()) continue;
      db.insert("PolarTestDifferenceData",
                {{"PolarTstCurvesCode", Value(curveCode)}, {"curveNo", n},
                 {"frequency", static_cast<int>(p.Frequency)}, {"differenceGain", static_cast<double>(p.differenceGain)}});
    }
  }
  return tst;
}

// Column readers that keep the session's value when the column is Null.
template <class T>
void readInto(const Row& r, const char* column, T& field) {
  // T is deduced from the field, so one reader serves the 16-bit and the 32-bit members. Fields of
  // type bool and std::string go to the two overloads below, which are preferred to the template
  // as exact non-template matches.
  const Value& v = r[column];
  if (!v.isNull()) field = static_cast<T>(v.asInteger());
}
void readInto(const Row& r, const char* column, bool& field) {
  const Value& v = r[column];
  if (!v.isNull()) field = v.asBool();
}
void readInto(const Row& r, const char* column, std::string& field) {
  const Value& v = r[column];
  if (!v.isNull()) field = v.asText();
}

// Turns the stored curve number into an index that may be used on the arrays without another
// check: 0 to 4 pass, while Null (taken as -1), negative numbers and 5 upwards throw. In
// getExistingPolarTest the throw abandons the whole read, not just the row.
int curveNumberOf(const Row& r) {
  const Value& v = r["curveNo"];
  const std::int64_t n = v.isNull() ? -1 : v.asInteger();
  if (n < 0 || n >= kPolarCurves) throw NumberedError(9, "Subscript out of range");
  return static_cast<int>(n);
}

}  // namespace

std::int64_t savePolarTestSession(PolarTestSession& session, PolarTestOwner& owner) {
  try {
    HourglassScope busy;
    // Thrown inside the try, so a missing aid takes the same way out as a database failure: error
    // box, then 0.
    if (owner.aidCode <= 0) throw NumberedError(3021, "No current record.");
    // The test is stored under the ANSI session's operator; a name too long
    // for its column is cut in the session too, as the ANSI session's save does.
    std::string& sessionOperator = ansi::ansiSession().operatorName;
    // sessionOperator is a reference, so this shortens the name in the ANSI session itself. It
    // happens before the write and stays in force even if the write fails.
    sessionOperator = firstCharacters(sessionOperator, kOperatorNameLength);
    owner.operatorName = sessionOperator;
    auto db = db::currentDatabase();
    // The clock is read once, so that the stored row and the session carry the same date and
    // minute even when the save runs across midnight.
    const LocalDateTime now = programClock().now();
    std::int64_t tst = 0;
    // The callback sets tst by reference. A false result means no test was filed: 0 is returned
    // before any of the marks below are made, and no error box is shown from here.
    if (!db::writeTestAsFiled(*db, db::TestFiling::newAidTest(db::keyOrNone(owner.clientCode), owner.aidCode),
                              [&] { tst = insertTestRows(*db, session, owner, now); }))
      return 0;
    couplerTestState().testState = kDirectionalTestKind;
    navigator::testMenuState().currentTestCode = tst;
    session.STATE = kStateStored;
    session.polarTestDate = isoDateText(now);
    session.polarTestTime = formatDateTime(now, "hh:mm");
    try {
      // It has a try of its own because the rows are already written: if a menu failure reached
      // the outer catch, the caller would get 0, keep the session as changed and store a second
      // copy at the next save.
      navigator::testMenuFollowsSave({tst, db::keyOrNone(owner.clientCode), owner.aidCode});
    } catch (const std::exception&) {
      // The test is stored; the outline shows it at its next rebuild.
    }
    return tst;
  } catch (const std::exception& e) {
    showErrorMessage("saveAPolarTestNew_ERR: ", ErrorInfo::from(e), false);
    return 0;
  }
}

// Looks up the test row, then its polar row, then the curves with their points. A missing test or
// polar row returns false without a box from this function; an exception shows one first.
bool getExistingPolarTest(std::int64_t testCode, PolarTestSession& session, PolarTestOwner& owner) {
  try {
    HourglassScope busy;
    auto db = db::currentDatabase();
    const auto tests = db::storedTestToShow(*db, testCode);
    if (!tests) return false;
    const auto polars = db->query("SELECT * FROM PolarTest WHERE TstCode = ? ORDER BY PolarTstCode", {testCode});
    // With several polar rows for one test, the one with the lowest PolarTstCode is used.
    if (polars.empty()) return false;

    PolarTestSession s;
    InitializePolarTestSession(s);
    s.currentPolarCurve = session.currentPolarCurve;
    // Starting from the caller's owner means that a Null client, aid or operator column leaves the
    // value the caller already had.
    PolarTestOwner o = owner;
    const Row& t = (*tests);
    if (!t["TstDate"].isNull()) s.polarTestDate = t["TstDate"].asText();
    // Cuts the seconds off to match the "hh:mm" form set after a save: "14:05:33" becomes "14:05".
    // A shorter text is taken whole.
    if (!t["TstTime"].isNull()) s.polarTestTime = t["TstTime"].asText().substr(0, 5);
    if (!t["CliCode"].isNull()) {
      s.polarClientCode = static_cast<std::int32_t>(t["CliCode"].asInteger());
      o.clientCode = s.polarClientCode;
    }
    if (!t["CliAidCode"].isNull()) o.aidCode = t["CliAidCode"].asInteger();
    readInto(t, "TstComment", s.Comments);
    readInto(t, "TstUser", o.operatorName);

    const Row& p = polars.front();
    readInto(p, "isEmpty", s.isEmpty);
    readInto(p, "STATE", s.STATE);
    readInto(p, "polarPlotSignal", s.polarPlotSignal);
    readInto(p, "polarPlotType", s.polarPlotType);
    readInto(p, "polarPlotMode", s.polarPlotMode);
    readInto(p, "Comments", s.Comments);
    readInto(p, "selOperator", s.selOperator);
    readInto(p, "selAnalyzer", s.selAnalyzer);
    readInto(p, "selectedEar", s.SelectedEar);
    // The columns count from 1 and the array from 0, so CurveLabel1 fills index 0 and CurveLabel5
    // index 4.
    for (int i = 0; i < kPolarCurves; ++i)
      readInto(p, ("CurveLabel" + std::to_string(i + 1)).c_str(), s.CurveLabel[static_cast<std::size_t>(i)]);

    const auto curves = db->query("SELECT * FROM PolarTestCurves WHERE PolarTstCode = ? ORDER BY curveNo",
                                  {p["PolarTstCode"]});
    for (const Row& r : curves) {
      // Curves without a row are not visited and keep the values of the initialized session.
      const int n = curveNumberOf(r);
      PolarCurve& c = s.polarCurves[static_cast<std::size_t>(n)];
      PolarDifference& d = s.polarDifferences[static_cast<std::size_t>(n)];
      readInto(r, "isEmpty", c.isEmpty);
      readInto(r, "isGain", c.isGain);
      readInto(r, "polarPlotMode", c.polarPlotMode);
      readInto(r, "polarPlotType", c.polarPlotType);
      readInto(r, "polarPlotSignal", c.polarPlotSignal);
      readInto(r, "isInStimulousMode", c.isInStimulousMode);
      readInto(r, "srcFilter", c.srcFilter);
      readInto(r, "srcLevel", c.srcLevel);
      readInto(r, "srcType", c.srcType);
      readInto(r, "testFrequency", c.testFrequency);
      readInto(r, "NoiseReduction", c.noiseReduction);
      readInto(r, "Resolution", c.resolution);
      readInto(r, "isEmptyDifference", d.isEmptyDifference);
      readInto(r, "ForwardAngle", d.ForwardAngle);
      readInto(r, "ReverseAngle", d.ReverseAngle);
      readInto(r, "startDelay", d.startDelay);
      readInto(r, "measurementDelay", d.measurementDelay);

      const Value curveCode = r["PolarTstCurvesCode"];
      // Holds the next free index for each curve, as points are stored without their position and
      // are packed from 0 in query order. A point's own curveNo, not the curve row's, chooses the
      // slot.
      std::array<int, kPolarCurves> next{};
      for (const Row& point : db->query("SELECT * FROM PolarTestCurveData WHERE PolarTstCurvesCode = ? "
                                        "ORDER BY curveNo, Angle",
                                        {curveCode})) {
        const int m = curveNumberOf(point);
        int& k = next[static_cast<std::size_t>(m)];
        // Tested before the index is used and advanced: indexes 0 to 360 are filled, and a 362nd
        // point for a curve abandons the read.
        if (k >= kAnglePoints) throw NumberedError(9, "Subscript out of range");
        PolarPoint& target = s.polarCurves[static_cast<std::size_t>(m)].anglePoints[static_cast<std::size_t>(k++)];
        target.Angle = static_cast<std::int16_t>(point["Angle"].asInteger());
        target.output = static_cast<float>(point["Output"].asReal());
      }
      // The difference points have an array of their own and must start at 0 again; without the
      // reset, a curve with 37 angle points would put its first difference point at index 37.
      next.fill(0);
      for (const Row& point : db->query("SELECT * FROM PolarTestDifferenceData WHERE PolarTstCurvesCode = ? "
                                        "ORDER BY curveNo, frequency",
                                        {curveCode})) {
        const int m = curveNumberOf(point);
        int& k = next[static_cast<std::size_t>(m)];
        if (k >= kDifferencePoints) throw NumberedError(9, "Subscript out of range");
        DifferencePoint& target =
            s.polarDifferences[static_cast<std::size_t>(m)].frequencyPoints[static_cast<std::size_t>(k++)];
        target.Frequency = static_cast<std::int16_t>(point["frequency"].asInteger());
        target.differenceGain = static_cast<float>(point["differenceGain"].asReal());
      }
    }
    // From here the read has succeeded. Everything that can reject a row comes earlier, so the
    // caller's session, the coupler state and the menu's current test change together.
    session = s;
    owner = o;
    couplerTestState().testState = kDirectionalTestKind;
    navigator::testMenuState().currentTestCode = testCode;
    return true;
  } catch (const std::exception& e) {
    showErrorMessage("getExistingPolarTest_ERR: ", ErrorInfo::from(e), false);
    return false;
  }
}

}  // namespace orvalis::directional
