#include "ansisession/AnsiSessionStore.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <optional>
#include <vector>

#include "coupler/CouplerTestState.h"
#include "db/OfficeDatabaseFile.h"
#include "db/TestFiling.h"
#include "db/TestOperators.h"
#include "shell/Clock.h"
#include "shell/FrequencyAxis.h"
#include "shell/MessageBox.h"
#include "shell/MultiLineText.h"
#include "shell/TextConversion.h"
#include "shell/TextCut.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::ansi {
namespace {

constexpr std::size_t kOperatorColumnSize = 50;

bool holdsNumber(const jet::Value& v) { return v.isInteger() || v.isReal(); }

template <typename T>
void takeNumber(const jet::Row& row, const char* column, T& target) {
  const jet::Value& v = row[column];
  if (holdsNumber(v)) target = static_cast<T>(v.asReal());
}

struct CurveTitles {
  const char* x;
  const char* y;
  const char* xUnit;
  const char* yUnit;
};
constexpr CurveTitles kIoTitles{"Input Amp.", "output Amp.", "dB.", "dB."};
constexpr CurveTitles kFrequencyTitles{"Frequency", "Amplitude", "Hz.", "dB."};

std::int64_t addCurveParam(jet::Connection& db, std::int64_t tstCode, int curType, const CurveTitles& t) {
  return db.insert("CurveParam", {{"TstCode", tstCode},
                                  {"CurType", curType},
                                  {"CurRef", 0},
                                  {"CurXTitle", t.x},
                                  {"CurYTitle", t.y},
                                  {"CurZTitle", nullptr},
                                  {"CurXMeas", t.xUnit},
                                  {"CurYMeas", t.yUnit},
                                  {"CurZMeas", nullptr},
                                  {"CurPoint", nullptr},
                                  {"CurOther", ""},
                                  {"CurComment", ""}});
}

void addPoint(jet::Connection& db, std::int64_t curCode, const jet::Value& x, const jet::Value& y) {
  db.insert("CurveData", {{"CurDatXVal", x}, {"CurDatYVal", y}, {"CurCode", curCode}});
}

// The OSPL90, response and SPLITS curves in the order they are written.
constexpr std::pair<int, int> kFrequencyCurves[] = {{0, 77}, {1, 78}, {2, 76}};
// The curve kind of a curve known by its number alone.
constexpr std::int64_t plainCurveKind = 1;

// A stored value that stands for "not measured": the session's marker and the
// two the older windows wrote.
bool unsetValue(float v) { return v == 999.0f || v == 0.0f || v == noValue; }

// The coupler-test window stores an ANSI S3.22 test in the same rows with
// other meanings: HRefGain holds the HFA (or SPA) full-on gain its "HFA FOG"
// box shows, HCrvGain the measured reference test gain ("Resp. Curve Gain"),
// HCoilSn the telecoil sensitivity, and HF1/HF2 the analyzer's words, which
// it shows as the bounds "< HF1" and "> HF2" of an ANSI S3.22-1987 test and
// "< HF1 + 1" and "> HF2 - 1" of a 1996 one. It keeps all three averaging
// frequencies and never fills HAvFog; the session always writes HAvFog and
// only the first averaging frequency. Read by the session's meanings, such a
// test showed its full-on gain as the measured gain and the measured gain as
// the target.
bool storedByCouplerTestWindow(const jet::Row& p) { return p["HAvFog"].isNull() && holdsNumber(p["HAvf2"]); }

// The session keeps its telecoil switch in HCoilSn and the telecoil result in
// HSplitsAvg, which it writes on every save. The other writers of these rows,
// the coupler-test windows and the older program's import, write no
// HSplitsAvg and keep the telecoil sensitivity itself in HCoilSn: read as the
// switch, such a test showed the telecoil ticked with its value empty.
bool telecoilResultInCoilColumn(const jet::Row& p) { return !holdsNumber(p["HSplitsAvg"]); }

// An ANSI S3.22-1987 test's telecoil result is its sensitivity, shown where
// the session shows the '87 telecoil; with it the telecoil rows are shown.
void readTelecoilSensitivity(const jet::Row& p, AnsiSession& s) {
  const jet::Value& coil = p["HCoilSn"];
  if (!holdsNumber(coil) || coil.asReal() == 0 || coil.asReal() == -32768) return;
  s.hfaSplits = static_cast<float>(coil.asReal());
  s.telecoil = true;
}

// What the coupler-test window showed of a test it stored, in the session's
// places: its telecoil results and its frequency range bounds.
void readCouplerWindowTelecoilAndLimits(const jet::Row& p, AnsiSession& s) {
  const int inside = s.ansiType == ansi1987 ? 0 : 1;
  if (s.f1 != -999 && s.f1 != -32768) s.f1 = static_cast<std::int16_t>(s.f1 + inside);
  else s.f1 = -999;
  if (s.f2 != -999 && s.f2 != -32768) s.f2 = static_cast<std::int16_t>(s.f2 - inside);
  else s.f2 = -999;
  s.frequencyLimitsAsBounds = true;
  if (s.hfaSplits == -32768) s.hfaSplits = noValue;
  if (s.hfaSplits == noValue) readTelecoilSensitivity(p, s);
  else if (s.rtgMeasured != noValue) {
    // The simulated telephone sensitivity the window showed beside SPLITS.
    s.rsets = static_cast<float>(roundHalfEven(s.hfaSplits - (s.rtgMeasured + 60.0), 1));
  }
  // A telecoil result stored is a telecoil measured: its rows are shown.
  s.telecoil = s.telecoil || s.hfaSplits != noValue;
}

// The coupler-test window stores a linear aid as aid type 0 and the input
// level of its full-on gain beside it ("At 60 dB. : ..."); the session tells
// the two linear aids of its '87 and '96 editions by that level ("Linear 50",
// "Linear 60"). Read as the plain linear code, a test measured at 60 dB
// showed as "Linear 50".
void readCouplerWindowLinearAid(AnsiSession& s) {
  if (s.aidType != 0 || s.ansiType == ansi2003) return;
  s.aidType = s.fogSourceLevel == 60.0f ? 7 : 6;
}

// The date and time a save files the session's test under, as the Test row
// takes them: those of a stored test opened (a copy of what was measured
// then), else when its values were measured (a run that failed since never
// makes them its own).
db::TestStamp stampOfSave(const AnsiSession& s) {
  if (s.shownRun.opened) return *s.shownRun.opened;
  const LocalDateTime measured = s.shownRun.stampOfSave();
  return {isoDateText(measured), isoTimeText(measured)};
}

}  // namespace

std::int32_t testKindForEdition(std::int32_t ansiType) {
  if (ansiType == ansi1987) return testStateAnsi87;
  if (ansiType == ansi1996) return testStateAnsi96;
  return 20;
}

std::int32_t firstHfaFrequency(std::int32_t hfaSelection) {
  switch (hfaSelection) {
    case 2: return 800;
    case 3: return 1250;
    case 4: return 1600;
    case 5: return 2000;
    case 6: return 500;
    default: return 1000;
  }
}

std::int32_t hfaSelectionFromFirstFrequency(double frequency) {
  if (frequency == 500) return 6;
  if (frequency == 800) return 2;
  if (frequency == 1250) return 3;
  if (frequency == 1600) return 4;
  if (frequency == 2000) return 5;
  return 1;
}

std::int64_t writeAnsiSessionTest(jet::Connection& db, AnsiSession& s, std::int64_t clientCode,
                                  std::int64_t clientAidCode) {
  const std::int32_t kind = testKindForEdition(s.ansiType);
  // The operator is one of the personnel, named as the personnel holds the
  // name; a name no one has joins the personnel with this test.
  if (const db::TestOperator person = db::operatorForTest(db, s.operatorName); !person.name.empty())
    s.operatorName = person.name;
  s.operatorName = firstCharacters(s.operatorName, kOperatorColumnSize);
  const db::TestStamp stamp = stampOfSave(s);
  s.testDate = stamp.date.asText();
  s.testTime = stamp.time.asText();
  const std::int64_t tstCode =
      db.insert("Test", {{"TstUser", s.operatorName},
                         {"TstTypeNo", kind},
                         {"TstDate", stamp.date},
                         {"TstTime", stamp.time},
                         {"CliAidCode", clientAidCode > 0 ? jet::Value(clientAidCode) : jet::Value()},
                         {"CliCode", clientCode > 0 ? jet::Value(clientCode) : jet::Value()},
                         {"TstComment", s.notes}});

  // The battery is stored as the session showed it: with the battery test
  // off no battery was shown, whatever the analyzer's block held, and the
  // test opens again with the test off.
  const bool battery = s.battery;
  const std::int64_t hitCode = db.insert("HitTest", {{"TstCode", tstCode},
                                                     {"HitMaxFrVal", static_cast<int>(s.osplMaxFrequency)},
                                                     {"HitMaxDbVal", singlePrecisionValue(s.osplMax)},
                                                     {"HitAidType", static_cast<int>(s.aidType)},
                                                     {"HitfogSrc", singlePrecisionValue(s.fogSourceLevel)},
                                                     {"HitEqINs", singlePrecisionValue(s.ein)},
                                                     {"HitbattType", battery ? static_cast<int>(s.batteryType) : -999},
                                                     {"HitBattDrain", singlePrecisionValue(battery ? s.batteryCurrent : noValue)}});

  std::vector<jet::Field> pm{{"HitCode", hitCode},
                             {"HTestType", kind},
                             {"HRefGain", singlePrecisionValue(s.rtgMeasured)},
                             {"HCrvGain", singlePrecisionValue(s.rtgTarget)},
                             {"HRsLim", singlePrecisionValue(s.responseLimit)},
                             {"HCoilSn", s.telecoil},
                             {"HAvSpl", singlePrecisionValue(s.hfaOspl90)},
                             {"HAvFog", singlePrecisionValue(s.fog)},
                             {"HAvf1", firstHfaFrequency(s.hfaSelection)}};
  for (int i = 0; i < 3; ++i) pm.push_back({"HThd" + std::to_string(i + 1), singlePrecisionValue(s.thd[i])});
  for (int i = 0; i < 3; ++i) pm.push_back({"HDst" + std::to_string(i + 1), static_cast<int>(s.distortionFrequency[i])});
  for (int i = 0; i < 3; ++i) pm.push_back({"HSrc" + std::to_string(i + 1), static_cast<int>(s.distortionSourceLevel[i])});
  pm.push_back({"HSplitsAvg", singlePrecisionValue(s.hfaSplits)});
  pm.push_back({"RSETS", singlePrecisionValue(s.rsets)});
  for (int n = 1; n <= 5; ++n) {
    const AnsiAttackRelease& ar = s.attackRelease[n - 1];
    pm.push_back({"HAttack" + std::to_string(n), ar.measured ? singlePrecisionValue(ar.attackTime) : singlePrecisionValue(noValue)});
    pm.push_back({"HRelease" + std::to_string(n), ar.measured ? singlePrecisionValue(ar.releaseTime) : singlePrecisionValue(noValue)});
  }
  pm.push_back({"HF1", static_cast<int>(s.f1)});
  pm.push_back({"HF2", static_cast<int>(s.f2)});
  db.insert("HitPm1", pm);

  for (int row = 0; row < 5; ++row) {
    const std::int64_t curCode = addCurveParam(db, tstCode, 70 + row, kIoTitles);
    const AnsiIOCurve& io = s.ioCurves[row];
    for (int j = 0; j < 10; ++j) addPoint(db, curCode, singlePrecisionValue(io.inputLevel[j]), singlePrecisionValue(io.outputLevel[j]));
  }
  for (const auto& [slot, curType] : kFrequencyCurves) {
    const std::int64_t curCode = addCurveParam(db, tstCode, curType, kFrequencyTitles);
    const AnsiCurve& c = s.curves[slot];
    if (c.dataState == 0) continue;
    for (int j = 0; j < curvePoints; ++j) addPoint(db, curCode, static_cast<int>(c.frequency[j]), singlePrecisionValue(c.level[j]));
  }
  return tstCode;
}

namespace {

std::optional<AnsiSession>& storedSession() {
  static std::optional<AnsiSession> stored;
  return stored;
}

// What a save writes of a session, compared as it is written: the edition
// (as the test kind), the aid type, the HFA/SPA set (as its first
// frequency), the telecoil, the battery (its type only while the battery is
// shown), the measurements, the operator and notes, and the test's owner.
// The curves' labels, the ear, the test labels and the aid's and analyzer's
// texts are the session's and its report's, never the test's: a change of
// them leaves nothing to store. The notes are compared as the settings
// window's box gives them back, so notes stored with other line ends and
// left alone are no change.
bool sameStoredTest(const AnsiSession& a, const AnsiSession& b) {
  const auto measured = [](const AnsiSession& s) {
    AnsiMeasuredValues values = s.measured();
    for (AnsiCurve& curve : values.curves) curve.name.clear();
    return values;
  };
  return testKindForEdition(a.ansiType) == testKindForEdition(b.ansiType) && a.aidType == b.aidType &&
         firstHfaFrequency(a.hfaSelection) == firstHfaFrequency(b.hfaSelection) && a.telecoil == b.telecoil &&
         a.battery == b.battery && (!a.battery || a.batteryType == b.batteryType) && measured(a) == measured(b) &&
         a.operatorName == b.operatorName && asMultiLineBoxKeeps(a.notes) == asMultiLineBoxKeeps(b.notes) &&
         a.clientCode == b.clientCode && a.clientAidCode == b.clientAidCode;
}

bool isStoredTest(const AnsiSession& s) { return s.sessionStatus == 2 || s.sessionStatus == 3; }

}  // namespace

void rememberStoredSession(const AnsiSession& session) { storedSession() = session; }

bool differsFromStoredTest(const AnsiSession& session) {
  return isStoredTest(session) && !(storedSession() && sameStoredTest(session, *storedSession()));
}

bool saveANSISession() {
  AnsiSession& s = ansiSession();
  if (isStoredTest(s) && !differsFromStoredTest(s)) return true;
  // A session the analyzer gave nothing (a Get that found it in another test
  // mode, or a test it never ran) is no test: nothing is stored for it.
  if (!holdsMeasurement(s.measured())) {
    messageBox(kNothingMeasuredText, BoxStyle(), "Save Session");
    return false;
  }
  if (s.clientAidCode <= 0) {
    messageBox("There is no Hearing Aid to save this test for.");
    return false;
  }
  try {
    HourglassScope busy;
    auto db = db::currentDatabase();
    // The stamps go into a copy, so a failed save leaves the session as it was.
    AnsiSession saved = s;
    std::int64_t tstCode = 0;
    // Filed under the session's client and aid, while the aid still belongs
    // to whom it did when the session read it.
    db::TestFiling filing;
    filing.client = db::keyOrNone(s.clientCode);
    filing.aid = s.clientAidCode;
    filing.aidOwner = db::keyOrNone(s.aidClientCode);
    if (!db::writeTestAsFiled(*db, filing,
                              [&] { tstCode = writeAnsiSessionTest(*db, saved, s.clientCode, s.clientAidCode); }))
      return false;
    s.operatorName = saved.operatorName;
    s.testDate = saved.testDate;
    s.testTime = saved.testTime;
    s.sessionStatus = 3;
    s.couplerTestSavedFlag = true;
    s.couplerTestIsNew = false;
    rememberStoredSession(s);
    couplerTestState().testState = testKindForEdition(s.ansiType);
    navigator::testMenuState().currentTestCode = tstCode;
    navigator::testMenuFollowsSave({tstCode, db::keyOrNone(s.clientCode), s.clientAidCode});
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    showErrorMessage("saveANSITestNew_ERR: ", ErrorInfo::from(e), false);
    return false;
  }
}

bool readAnsiSessionTest(jet::Connection& db, std::int64_t testCode, AnsiSession& s) {
  const auto tests = db::storedTestToShow(db, testCode);
  if (!tests) return false;
  const jet::Row& test = *tests;
  s.operatorName = test["TstUser"].isNull() ? std::string() : test["TstUser"].asText();
  if (holdsNumber(test["TstTypeNo"])) {
    const std::int64_t kind = test["TstTypeNo"].asInteger();
    s.ansiType = kind == testStateAnsi87 ? ansi1987 : kind == testStateAnsi96 ? ansi1996 : ansi2003;
  } else {
    s.ansiType = ansi2003;
  }
  // Its values were measured when the test says, read as the office reads
  // its dates: every save of them adds a further test, which keeps that date
  // and time (each that does not read as it stands), and the window and the
  // report show them. A test without a date shows none, never today's.
  const db::TestStamp stamp = db::readTestStamp(test["TstDate"], test["TstTime"]);
  s.testDate = stamp.date.asText();
  s.testTime = stamp.time.asText();
  s.shownRun.opened = stamp;
  if (!test["CliCode"].isNull()) s.clientCode = static_cast<std::int32_t>(test["CliCode"].asInteger());
  if (!test["CliAidCode"].isNull()) s.clientAidCode = static_cast<std::int32_t>(test["CliAidCode"].asInteger());
  s.notes = test["TstComment"].isNull() ? std::string() : test["TstComment"].asText();

  const auto hits = db.query("SELECT * FROM HitTest WHERE TstCode = ? ORDER BY HitCode", {testCode});
  if (!hits.empty()) {
    const jet::Row& h = hits.front();
    takeNumber(h, "HitMaxDbVal", s.osplMax);
    takeNumber(h, "HitMaxFrVal", s.osplMaxFrequency);
    takeNumber(h, "HitEqINs", s.ein);
    takeNumber(h, "HitfogSrc", s.fogSourceLevel);
    takeNumber(h, "HitbattType", s.batteryType);
    takeNumber(h, "HitBattDrain", s.batteryCurrent);
    // The battery test is a setting the analyzer's read-out turned on; the
    // setting is not stored, and a battery is stored only when the session
    // showed one. A stored battery current or chemistry shows the battery
    // rows, as the capture showed them.
    auto storedOtherThan = [&](const char* column, std::initializer_list<double> none) {
      const jet::Value& v = h[column];
      if (!holdsNumber(v)) return false;
      for (double n : none)
        if (v.asReal() == n) return false;
      return true;
    };
    s.battery = storedOtherThan("HitBattDrain", {-999, -32768}) || storedOtherThan("HitbattType", {-999, -32768, 0});
    takeNumber(h, "HitAidType", s.aidType);
    const std::int64_t hitCode = holdsNumber(h["HitCode"]) ? h["HitCode"].asInteger() : 0;
    const auto pms = db.query("SELECT * FROM HitPm1 WHERE HitCode = ?", {hitCode});
    if (!pms.empty()) {
      const jet::Row& p = pms.front();
      const bool couplerWindowTest = storedByCouplerTestWindow(p);
      if (couplerWindowTest) {
        takeNumber(p, "HRefGain", s.fog);
        takeNumber(p, "HCrvGain", s.rtgMeasured);
      } else {
        takeNumber(p, "HRefGain", s.rtgMeasured);
        takeNumber(p, "HCrvGain", s.rtgTarget);
      }
      takeNumber(p, "HRsLim", s.responseLimit);
      const jet::Value& coil = p["HCoilSn"];
      s.telecoil = holdsNumber(coil) && coil.asReal() != 0 && coil.asReal() != -32768;
      s.hfaSelection = holdsNumber(p["HAvf1"]) ? hfaSelectionFromFirstFrequency(p["HAvf1"].asReal()) : 1;
      takeNumber(p, "HSplitsAvg", s.hfaSplits);
      takeNumber(p, "RSETS", s.rsets);
      takeNumber(p, "HAvSpl", s.hfaOspl90);
      // Older tests hold no target; it follows from the OSPL90 average.
      if (unsetValue(s.rtgTarget) && s.hfaOspl90 != noValue) s.rtgTarget = s.hfaOspl90 - 77;
      if (!couplerWindowTest) takeNumber(p, "HAvFog", s.fog);
      for (int i = 0; i < 3; ++i) {
        takeNumber(p, ("HThd" + std::to_string(i + 1)).c_str(), s.thd[i]);
        takeNumber(p, ("HDst" + std::to_string(i + 1)).c_str(), s.distortionFrequency[i]);
        takeNumber(p, ("HSrc" + std::to_string(i + 1)).c_str(), s.distortionSourceLevel[i]);
      }
      takeNumber(p, "HF1", s.f1);
      takeNumber(p, "HF2", s.f2);
      if (couplerWindowTest) {
        readCouplerWindowTelecoilAndLimits(p, s);
        readCouplerWindowLinearAid(s);
      } else if (s.ansiType == ansi1987 && telecoilResultInCoilColumn(p)) {
        s.hfaSplits = noValue;
        readTelecoilSensitivity(p, s);
      }
      bool anyAttackRelease = false;
      for (int n = 1; n <= 5; ++n) {
        AnsiAttackRelease& ar = s.attackRelease[n - 1];
        const jet::Value& attack = p["HAttack" + std::to_string(n)];
        const jet::Value& release = p["HRelease" + std::to_string(n)];
        if (holdsNumber(attack)) {
          ar.measured = 1;
          ar.attackTime = static_cast<float>(attack.asReal());
          anyAttackRelease = true;
        }
        if (holdsNumber(release)) {
          ar.measured = 1;
          ar.releaseTime = static_cast<float>(release.asReal());
          anyAttackRelease = true;
        }
      }
      // Tests of the older windows keep one attack/release pair, measured at
      // 2000 Hz, where their read-out and screen show it.
      if (!anyAttackRelease) {
        AnsiAttackRelease& ar = s.attackRelease[3];
        // -32768 marks a time the analyzer did not give.
        if (holdsNumber(h["HitAttack"]) && h["HitAttack"].asReal() != -32768) {
          ar.measured = 1;
          ar.attackTime = static_cast<float>(h["HitAttack"].asReal());
        }
        if (holdsNumber(h["HitRelease"]) && h["HitRelease"].asReal() != -32768) {
          ar.measured = 1;
          ar.releaseTime = static_cast<float>(h["HitRelease"].asReal());
        }
      }
    }
  }

  const auto curves =
      db.query("SELECT CurCode, CurType FROM CurveParam WHERE TstCode = ? AND CurDel = 0 ORDER BY CurType, CurCode", {testCode});
  if (curves.empty()) return false;
  // The coupler-test window stores the curves of an ANSI S3.22-1987 test
  // under the plain curve kind, by number alone: its SSPL90 curve is the one
  // measured at 90 dB SPL, the response curve the other (by their numbers
  // when no source level is kept). Without this they would not be shown.
  std::vector<std::int64_t> plainCurves;
  if (s.ansiType == ansi1987)
    for (const jet::Row& curve : curves)
      if (curve["CurType"].asInteger(-1) == plainCurveKind) plainCurves.push_back(curve["CurCode"].asInteger());
  auto plainCurveSlot = [&](std::int64_t curCode) {
    const auto place = std::find(plainCurves.begin(), plainCurves.end(), curCode);
    if (place == plainCurves.end()) return -1;
    const jet::Value source =
        db.scalar("SELECT HcSrcAmp FROM HitCurve WHERE CurCode = ? ORDER BY HcCType", {curCode});
    if (holdsNumber(source)) return source.asReal() == 90 ? 0 : 1;
    const auto n = place - plainCurves.begin();
    return n < 2 ? static_cast<int>(n) : -1;
  };
  // A test with the five input/output curves (250 to 4000 Hz) shows them in
  // their own places; the single general curve the coupler-test window keeps
  // beside them is none of the five, and taking it as the first one would
  // put it in the place of the 250 Hz curve.
  const bool fiveIOCurves = std::any_of(curves.begin(), curves.end(), [](const jet::Row& curve) {
    const std::int64_t type = curve["CurType"].asInteger(-1);
    return type >= 70 && type <= 74;
  });
  for (const jet::Row& curve : curves) {
    const std::int64_t curType = curve["CurType"].asInteger(-1);
    const auto points = db.query("SELECT CurDatXVal, CurDatYVal FROM CurveData WHERE CurCode = ? ORDER BY CurDatXVal",
                                 {curve["CurCode"].asInteger()});
    int slot = -1;
    if (curType == 77 || curType == 81) slot = 0;
    else if (curType == 78 || curType == 82) slot = 1;
    else if (curType == 76) slot = 2;
    else if (curType == plainCurveKind) slot = plainCurveSlot(curve["CurCode"].asInteger());
    // A slot a curve of its own kind already filled keeps that curve.
    if (slot >= 0 && curType == plainCurveKind && s.curves[slot].dataState != 0) slot = -1;
    if (slot >= 0) {
      AnsiCurve& c = s.curves[slot];
      float highest = noValue;
      std::int16_t highestFrequency = 0;
      if (!points.empty()) c.dataState = 5;
      int placed = 0;
      for (const jet::Row& pt : points) {
        if (placed++ >= curvePoints) break;
        if (!holdsNumber(pt["CurDatXVal"])) continue;
        const auto frequency = static_cast<std::int16_t>(pt["CurDatXVal"].asInteger());
        const int k = findNALMeasuredFREQUENCYIndex(frequency);
        c.frequency[k] = frequency;
        if (holdsNumber(pt["CurDatYVal"])) c.level[k] = static_cast<float>(pt["CurDatYVal"].asReal());
        if (c.level[k] > highest) {
          highest = c.level[k];
          highestFrequency = frequency;
        }
      }
      if (slot == 0 && unsetValue(s.osplMax)) {
        s.osplMax = highest;
        s.osplMaxFrequency = highestFrequency;
      }
      continue;
    }
    int io = -1;
    if (curType >= 70 && curType <= 74) io = static_cast<int>(curType - 70);
    else if ((curType == 75 || curType == 80) && !fiveIOCurves) io = 0;
    if (io < 0) continue;
    AnsiIOCurve& c = s.ioCurves[io];
    if (!points.empty()) c.dataState = 5;
    for (std::size_t j = 0; j < points.size() && j < 10; ++j) {
      takeNumber(points[j], "CurDatXVal", c.inputLevel[j]);
      takeNumber(points[j], "CurDatYVal", c.outputLevel[j]);
    }
  }
  return true;
}

bool getExistingANSITest(std::int64_t testCode) {
  navigator::testMenuState().currentTestCode = testCode;
  try {
    auto db = db::currentDatabase();
    return readAnsiSessionTest(*db, testCode, ansiSession());
  } catch (const std::exception& e) {
    clearMousePointers();
    showErrorMessage("getExistingANSITest_ERR: ", ErrorInfo::from(e), false);
    return false;
  }
}

}  // namespace orvalis::ansi
