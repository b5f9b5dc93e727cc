// A temporary office database with a client, two hearing aids and stored
// response tests made by SQL, and a fresh response window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "OfficeFixture.h"
#include "coupler/response/AddCurves.h"
#include "coupler/response/ResponseTest.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellTables.h"
#include "shell/graph/GraphModels.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// One row of CurveData or CrvDistData, with the frequency in Hz as the X value and the level or
// distortion as the Y value.
struct StoredPoint {
  double frequency;
  double level;
};

// The database is new for each test, but the window, the chooser, the new-test flag and the shell
// tables belong to the process, so SetUp puts them back to their starting state.
class ResponseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The client and the model come before the aids, whose rows take their codes. The two aids let
    // a test tell the aid a window was opened for from another one of the same client.
    ann = office.client("Ann", "Lee");
    const std::int64_t model = office.model(office.maker("Acme"), "M1");
    aidA = office.aid(ann, model, "111", "R");
    aidB = office.aid(ann, model, "222", "L");
    response::responseWindow() = response::ResponseTest{};
    response::addCurvesChooser() = response::AddCurvesChooser{};
    response::newResponseTestFlag() = false;
    shellTables().responseCurveNames = ResponseCurveNames{};
    graphEventFlags() = GraphEventFlags{};
    // The numbered pictures the graph puts on the curves.
    for (int n = 1; n <= 12; ++n) {
      const std::string picture = (office.home / ("Num" + std::to_string(n) + ".bmp")).string();
      writeFile(picture, "BM");
      shellTables().curveSlotSymbols[static_cast<std::size_t>(n - 1)] = picture;
    }
  }

  // One stored curve of test `tst`; a HitCurve row when `withHit`.
  std::int64_t curve(std::int64_t tst, int curType, const std::string& ref, const std::string& comment,
                     const std::vector<StoredPoint>& points, bool withHit = true, int flag1 = 0,
                     const std::vector<StoredPoint>& distortion = {}) {
    // The new code ties the child rows to this curve. Curves open in the order of their CurRef, so
    // callers pass "a", "b", "c" for slots 0, 1, 2. The RMS value 65 is fixed so that a test can
    // find it again in the header table.
    const std::int64_t cur = office.db->insert(
        "CurveParam", {{"TstCode", tst}, {"CurType", curType}, {"CurRef", ref}, {"CurComment", comment},
                       {"CurZTitle", comment}, {"curfxflag0", 7}, {"CurFxFlag1", flag1}, {"CurFxRMS", 65}});
    for (const StoredPoint& p : points)
      office.db->insert("CurveData", {{"CurCode", cur}, {"CurDatXVal", p.frequency}, {"CurDatYVal", p.level}});
    for (const StoredPoint& p : distortion)
      office.db->insert("CrvDistData", {{"CurCode", cur}, {"CDDatXVal", p.frequency}, {"CDDatYVal", p.level}});
    // Without this row the curve still opens, but its entry in the curve list has no text.
    if (withHit)
      office.db->insert("HitCurve", {{"CurCode", cur}, {"HcSignalType", 1}, {"HcCurType", curType}, {"HcSrcAmp", 60},
                                     {"HcSrcType", 2}, {"HcCurveVal", "SPL"}});
    return cur;
  }

  long long count(const std::string& sql, const jet::Params& params = {}) { return office.rows(sql, params); }

  // A trigger that refuses every point at 1000 Hz.
  void refusePointsAt1000Hz() {
    // ABORT undoes only the refused insert; what the save did before it is left for the save
    // itself to roll back, which is what the failure tests check. Call it after storing curves,
    // since the fixture's own inserts at 1000 Hz would be refused too.
    office.db->executeScript(
        "CREATE TRIGGER refuse_point BEFORE INSERT ON CurveData WHEN NEW.CurDatXVal = 1000 "
        "BEGIN SELECT RAISE(ABORT, 'point refused'); END;");
  }

  OfficeDatabase office;
  ScriptedMessageBoxes boxes;
  std::int64_t ann = 0, aidA = 0, aidB = 0;
};

}  // namespace orvalis::testing
